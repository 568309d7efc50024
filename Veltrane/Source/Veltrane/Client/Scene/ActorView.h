#pragma once

#include <vector>

#include "Nuvra/Core/Messenger.h"
#include "Nuvra/Scene/Container.h"

namespace veltrane::client::scene {

class ActorModel;

// The models of the world's units and operations, and the picking of them by
// the pointer. So far it shows none and takes no input.
class ActorView : public nuvra::scene::Container, public nuvra::core::Messenger {
public:
    ActorView();

    // Replaces the models by those of the current world.
    void build();
    // Plays the last turn's movements again in that territory, in all for -1.
    void replay(int territoryID);

    // True when the pointer picked an actor.
    bool handleInput() override;

    // By unit identifier, null where a unit has no model.
    const std::vector<ActorModel*>& getUnitModels() const { return unitModels; }

private:
    std::vector<ActorModel*> unitModels;
};

}  // namespace veltrane::client::scene
