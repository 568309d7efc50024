#include "Veltrane/Client/Scene/StreetView.h"

#include "Veltrane/Client/Scene/ScenePlacement.h"

namespace veltrane::client::scene {

StreetView::StreetView() : Container(originPlacement()) {}

void StreetView::build() {}

}  // namespace veltrane::client::scene
