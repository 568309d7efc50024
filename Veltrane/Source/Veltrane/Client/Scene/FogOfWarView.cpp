#include "Veltrane/Client/Scene/FogOfWarView.h"

#include "Veltrane/Client/Scene/ScenePlacement.h"

namespace veltrane::client::scene {

FogOfWarView::FogOfWarView() : Component(originPlacement()) {}

void FogOfWarView::build() {}

}  // namespace veltrane::client::scene
