#pragma once

namespace veltrane::client::scene {

// The view of the world's ground. So far it has no weather of its own: the
// emitters come with the world's views.
class GroundView {
public:
    // Rebuilds the weather emitters while "vEnvironmentalEffects" is on and
    // removes them otherwise, once there are any.
    void updateEnvironmentalEffects();
    // How often the emitters were asked for, for the callers to check.
    unsigned int getEnvironmentalEffectsUpdateCount() const { return environmentalEffectsUpdateCount; }

private:
    unsigned int environmentalEffectsUpdateCount = 0;
};

}  // namespace veltrane::client::scene
