/*
 * Places a settlement's mesh on its territory and picks its size once, at construction. Shader
 * uniforms and textures are set apart from that and read "vBumpMapping" at each call, so both
 * updates must run again for a changed setting to show.
 */
#include "Veltrane/Client/Scene/CityMesh.h"

#include <string>

#include "Nuvra/Core/StringManager.h"
#include "Veltrane/Shared/World/Territory.h"

namespace veltrane::client::scene {

namespace {

using nuvra::core::Vector;

constexpr unsigned int LARGE_CITY = 2;
const Vector CITY_LIFT(0, 0, 1);
const Vector CITY_SCALE(1, 1, 0.6f);

bool cityBumpMapping() {
    return nuvra::core::Singleton<nuvra::core::StringManager>::getInstance().getBool("vBumpMapping");
}

}  // namespace

CityMesh::CityMesh(shared::world::Territory* territory)
    : MeshEntity(Vector(0, 0, 0), ""), territory(territory) {
    setPosition(territory->getWorldPosition() + CITY_LIFT);
    setScale(CITY_SCALE);
    // Any settlement other than a large city gets the small mesh.
    setMeshName(territory->getSettlement() == LARGE_CITY ? "mshMegaCity0" : "mshCity0");
    setShader("glsIllumination");
    updateShader();
    updateTextures();
}

void CityMesh::updateShader() {
    clearUniforms();
    setUniform("texture", 0);
    if (cityBumpMapping()) {
        setUniform("textureNormal", 1);
    }
}

void CityMesh::updateTextures() {
    // Cleared first, or the normal map would stay after bump mapping is turned off. The units 0
    // and 1 must match the uniforms in updateShader().
    clearTextures();
    setTexture("tCity0", 0);
    if (cityBumpMapping()) {
        setTexture("tCity0Normal", 1);
    }
}

}  // namespace veltrane::client::scene
