#pragma once

#include "Veltrane/Client/Scene/MapBuilder.h"

namespace veltrane::client::scene {

// The local player's view of the map, "tFogOfWarMap", which the fog-of-war
// view lays over the world: drawn again every frame, its fog fading where the
// player's sight changed.
class FogOfWarMapBuilder : public MapBuilder {
public:
    // Takes the territories the local player sees this turn.
    virtual void updateVisibility();
    // Fades the fog by the time passed.
    virtual void update(unsigned int elapsedMilliseconds);
};

}  // namespace veltrane::client::scene
