/*
 * Stores what the pointer designates and notifies afterwards, so a receiver that reads the getters
 * finds the new value.
 */
#include "Veltrane/Client/Scene/SelectionManager.h"

namespace veltrane::client::scene {

void SelectionManager::setSelectedActor(shared::world::Actor* actor) {
    selectedActor = actor;
    send("Selected");
}

void SelectionManager::setHoveredTerritory(shared::world::Territory* territory) {
    hoveredTerritory = territory != nullptr && territory->isEdge() ? nullptr : territory;
    send("Selected");
}

}  // namespace veltrane::client::scene
