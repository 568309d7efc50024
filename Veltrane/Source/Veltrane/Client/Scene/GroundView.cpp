#include "Veltrane/Client/Scene/GroundView.h"

#include "Veltrane/Client/Scene/ScenePlacement.h"

namespace veltrane::client::scene {

GroundView::GroundView() : Container(originPlacement()) {}

void GroundView::build() {}

bool GroundView::handleInput() { return false; }

void GroundView::updateEnvironmentalEffects() { ++environmentalEffectsUpdateCount; }

}  // namespace veltrane::client::scene
