/*
 * Creates a city mesh for each territory with a settlement and hands the whole slot list, nulls
 * included, to the cull calculator for drawing. A build starts with clear, so it can be repeated
 * for another world without leaking the old meshes, and the destructor takes the same path.
 */
#include "Veltrane/Client/Scene/SettlementView.h"

#include "Veltrane/Client/Scene/CityMesh.h"
#include "Veltrane/Client/Scene/CullCalculator.h"
#include "Veltrane/Client/Scene/ScenePlacement.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {

using nuvra::core::Singleton;

SettlementView::SettlementView() : Container(originPlacement()) {}

SettlementView::~SettlementView() { clear(); }

void SettlementView::build() {
    clear();
    const std::vector<shared::world::Territory*>& territories =
        Singleton<shared::world::World>::getInstance().getTerritories();
    cityMeshes.assign(territories.size(), nullptr);
    for (std::size_t index = 0; index < territories.size(); ++index) {
        if (territories[index]->getSettlement() != 0) {
            cityMeshes[index] = new CityMesh(territories[index]);
        }
    }
}

void SettlementView::clear() {
    // Deleting a null slot does nothing, so territories without a settlement need no test.
    for (CityMesh* mesh : cityMeshes) {
        delete mesh;
    }
    cityMeshes.clear();
}

void SettlementView::render() { Singleton<CullCalculator>::getInstance().renderVisible(cityMeshes); }

}  // namespace veltrane::client::scene
