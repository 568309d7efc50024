#include "Veltrane/Client/Scene/GridView.h"

#include "Veltrane/Client/Scene/ScenePlacement.h"

namespace veltrane::client::scene {

GridView::GridView() : Container(originPlacement()) {}

void GridView::build() {}

}  // namespace veltrane::client::scene
