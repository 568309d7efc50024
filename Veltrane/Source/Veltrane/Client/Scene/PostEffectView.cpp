#include "Veltrane/Client/Scene/PostEffectView.h"

#include "Veltrane/Client/Scene/ScenePlacement.h"

namespace veltrane::client::scene {

PostEffectView::PostEffectView(bool menuMode) : Component(originPlacement()), menuMode(menuMode) {}

void PostEffectView::createEffects() {}

void PostEffectView::destroyEffects() {}

}  // namespace veltrane::client::scene
