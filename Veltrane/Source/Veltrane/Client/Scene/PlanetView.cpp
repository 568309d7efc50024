/*
 * Owns a planet and its glow and draws both itself, because each needs its own render state. They
 * are registered as children of the container as well, while the unique pointers keep the
 * ownership.
 */
#include "Veltrane/Client/Scene/PlanetView.h"

#include "Nuvra/Video/Renderer.h"
#include "Veltrane/Client/Scene/ScenePlacement.h"

namespace veltrane::client::scene {

namespace {

using nuvra::core::Vector;

// The glow reaches a little beyond the planet's rim.
constexpr float ATMOSPHERE_SCALE = 0.83f;
const nuvra::core::Color ATMOSPHERE_COLOR(1, 0.125f, 0.0675f, 1);

}  // namespace

PlanetView::PlanetView() : Container(originPlacement()) {
    setUpdateEnabled(true);
    planetMesh = std::make_unique<PlanetMesh>(Vector(0, 0, 0));
    add(planetMesh.get());
    atmosphere = std::make_unique<nuvra::scene::MeshEntity>(Vector(0, 0, 0), "");
    add(atmosphere.get());
    atmosphere->setScale(Vector(ATMOSPHERE_SCALE, ATMOSPHERE_SCALE, 1));
    atmosphere->setMeshName("mshQuad");
    atmosphere->setTexture("tAtmosphere", 0);
    atmosphere->setColorEnabled(true);
    atmosphere->setColor(ATMOSPHERE_COLOR);
}

PlanetView::~PlanetView() {
    // The reverse of the order of creation. Left to the members' declaration order, the planet
    // would go first.
    atmosphere.reset();
    planetMesh.reset();
}

void PlanetView::render() {
    nuvra::video::Renderer& renderer = nuvra::core::Singleton<nuvra::video::Renderer>::getInstance();
    renderer.setDepthTest(true);
    renderer.setMultisampling(true);
    planetMesh->render();
    renderer.setMultisampling(false);
    // The quad stands at the planet's centre, so with the depth test on the sphere's nearer half
    // would hide its middle.
    renderer.setDepthTest(false);
    atmosphere->render();
}

}  // namespace veltrane::client::scene
