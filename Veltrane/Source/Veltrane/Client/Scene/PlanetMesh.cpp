/*
 * Sets up a sphere that turns by scrolling its texture while the mesh itself stays still: each
 * update advances a phase and hands it to the shader. Two separate methods set the shader and the
 * textures, and both read the bump mapping setting, so the normal map's uniform and its texture
 * unit agree after a change only once both have run.
 */
#include "Veltrane/Client/Scene/PlanetMesh.h"

#include "Nuvra/Core/StringManager.h"
#include "Veltrane/Client/Scene/Phase.h"

namespace veltrane::client::scene {

namespace {

using nuvra::core::Vector;

// The mesh's radius of 80 becomes a little over half the menu's picture height.
constexpr float PLANET_SCALE = 0.0072f;
// Where the menu camera stands.
const Vector CAMERA_POSITION(0, 0, 2);

bool bumpMapping() {
    return nuvra::core::Singleton<nuvra::core::StringManager>::getInstance().getBool("vBumpMapping");
}

}  // namespace

PlanetMesh::PlanetMesh(const Vector& position) : MeshEntity(position, "") {
    setUpdateEnabled(true);
    lookAt(CAMERA_POSITION, Vector(0, 1, 0));
    setScale(Vector(PLANET_SCALE, PLANET_SCALE, PLANET_SCALE));
    setMeshName("mshPlanet");
    // Named with the class because a constructor does not dispatch to a derived class's overrides.
    PlanetMesh::updateShader();
    PlanetMesh::updateTextures();
}

void PlanetMesh::update(unsigned int elapsedMilliseconds) {
    // The divisor is a double, so a short frame is not cut to 0: 2400 ms add 2400 / 240000 = 0.01.
    offset = static_cast<float>(wrapPhase(offset + elapsedMilliseconds / turnMilliseconds));
    setUniform("offset", offset);
}

void PlanetMesh::updateShader() {
    setShader("glsPlanet");
    clearUniforms();
    setUniform("texture", 0);
    if (bumpMapping()) {
        setUniform("textureNormal", 1);
    }
}

void PlanetMesh::updateTextures() {
    clearTextures();
    setTexture("tPlanet", 0);
    if (bumpMapping()) {
        setTexture("tPlanetNormal", 1);
    }
}

}  // namespace veltrane::client::scene
