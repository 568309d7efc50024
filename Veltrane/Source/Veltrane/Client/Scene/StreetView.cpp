/*
 * Creates a street mesh for each territory with a settlement, places it just above the ground, and
 * passes the slots to the cull calculator for drawing. Each mesh is held twice, by its slot, which
 * owns it, and by the child list, so build and clear have to keep the two in step.
 */
#include "Veltrane/Client/Scene/StreetView.h"

#include "Veltrane/Client/Scene/CullCalculator.h"
#include "Veltrane/Client/Scene/ScenePlacement.h"
#include "Veltrane/Client/Scene/TheWorld.h"

namespace veltrane::client::scene {

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;

constexpr unsigned int LARGE_CITY = 2;
// Above the ground it lies on, so that the two do not fight over depth.
const Vector STREET_LIFT(0, 0, 1);

}  // namespace

StreetView::StreetView() : Container(originPlacement()) {}

StreetView::~StreetView() { clear(); }

void StreetView::build() {
    clear();
    const std::vector<shared::world::Territory*>& territories = world().getTerritories();
    // Slots start null, so a skipped territory leaves a gap and the indices stay aligned.
    streetMeshes.assign(territories.size(), nullptr);
    for (std::size_t index = 0; index < territories.size(); ++index) {
        const shared::world::Territory& territory = *territories[index];
        if (territory.getSettlement() == 0) {
            continue;
        }
        auto* streets = new nuvra::scene::MeshEntity(Vector(0, 0, 0), "");
        streets->setPosition(territory.getWorldPosition() + STREET_LIFT);
        streets->setMeshName("mshGround" + territory.getKey());
        streets->setShader("glsFeature");
        streets->setUniform("texture", 0);
        // The sampler values 0 and 1 are the texture units given to setTexture below.
        streets->setUniform("shadowTexture", 1);
        streets->setTexture(territory.getSettlement() == LARGE_CITY ? "tMegaCity0Streets" : "tCity0Streets",
                            0);
        streets->setTexture("tShadowMapColor", 1);
        streetMeshes[index] = streets;
        add(streets);
    }
}

void StreetView::clear() {
    // Unlinked first, so that the child list never points at deleted meshes.
    children.clear();
    for (nuvra::scene::MeshEntity* streets : streetMeshes) {
        delete streets;
    }
    streetMeshes.clear();
}

void StreetView::render() { Singleton<CullCalculator>::getInstance().renderVisible(streetMeshes); }

}  // namespace veltrane::client::scene
