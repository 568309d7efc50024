#include "Veltrane/Client/Scene/GroundView.h"

namespace veltrane::client::scene {

void GroundView::updateEnvironmentalEffects() { ++environmentalEffectsUpdateCount; }

}  // namespace veltrane::client::scene
