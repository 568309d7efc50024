#pragma once

#include "Nuvra/Core/Messenger.h"
#include "Nuvra/Core/Singleton.h"
#include "Veltrane/Shared/World/Actor.h"
#include "Veltrane/Shared/World/Territory.h"

namespace veltrane::client::scene {

// What the pointer designates on the map: the actor the actor view picked and
// the territory the ground view found under it. Both belong to the world.
// Each setter sends "Selected" on every call, changed or not, so a receiver
// may hear twice of one pointer event.
class SelectionManager : public nuvra::core::Messenger, public nuvra::core::Singleton<SelectionManager> {
public:
    shared::world::Actor* getSelectedActor() const { return selectedActor; }
    shared::world::Territory* getHoveredTerritory() const { return hoveredTerritory; }
    // Null for none.
    void setSelectedActor(shared::world::Actor* actor);
    // A territory on the grid's border is stored as none: nothing that reads
    // the hovered territory sees the border, so no order lands there.
    void setHoveredTerritory(shared::world::Territory* territory);

private:
    shared::world::Actor* selectedActor = nullptr;
    shared::world::Territory* hoveredTerritory = nullptr;
};

}  // namespace veltrane::client::scene
