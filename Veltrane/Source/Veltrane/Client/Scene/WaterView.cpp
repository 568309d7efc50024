#include "Veltrane/Client/Scene/WaterView.h"

#include "Veltrane/Client/Scene/ScenePlacement.h"

namespace veltrane::client::scene {

WaterView::WaterView() : Container(originPlacement()) {}

void WaterView::build() {}

}  // namespace veltrane::client::scene
