#pragma once

#include "Nuvra/Scene/Container.h"

namespace veltrane::client::scene {

// The explosions of the last turn's battles. So far it plays none.
class ExplosionView : public nuvra::scene::Container {
public:
    ExplosionView();

    // Ends every explosion.
    void clear();

    // Forgets which turn it played, for a new world.
    void reset();

    // Starts the explosions of the current turn's events.
    void playEvents();
};

}  // namespace veltrane::client::scene
