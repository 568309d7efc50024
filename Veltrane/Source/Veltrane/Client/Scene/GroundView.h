#pragma once

#include "Nuvra/Scene/Container.h"

namespace veltrane::client::scene {

// The terrain of every territory with its weather, and the pointer's
// territory under it. So far it draws no terrain, has no weather and takes no
// input.
class GroundView : public nuvra::scene::Container {
public:
    GroundView();

    // One ground mesh per territory of the current world, and the weather.
    void build();
    // True when the pointer's press or release acted on a territory.
    bool handleInput() override;
    // Rebuilds the weather emitters while "vEnvironmentalEffects" is on and
    // removes them otherwise.
    void updateEnvironmentalEffects();
    // How often the weather was asked for, for the settings' callers to check
    // until there is weather to see.
    unsigned int getEnvironmentalEffectsUpdateCount() const { return environmentalEffectsUpdateCount; }

private:
    unsigned int environmentalEffectsUpdateCount = 0;
};

}  // namespace veltrane::client::scene
