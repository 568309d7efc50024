#pragma once

#include "Veltrane/Client/Scene/MapBuilder.h"

namespace veltrane::client::scene {

// The local player's view of the map, "tFogOfWarMap", which the fog-of-war
// view lays over the world: drawn again every frame, its fog fading where the
// player's sight changed. So far it paints nothing.
class FogOfWarMapBuilder : public MapBuilder {
public:
    FogOfWarMapBuilder();

    // Takes the territories the local player sees this turn.
    virtual void updateVisibility();
    // Fades the fog by the time passed.
    virtual void update(unsigned int elapsedMilliseconds);

protected:
    void draw() override;
};

}  // namespace veltrane::client::scene
