#include "Veltrane/Client/Scene/SettlementNameView.h"

#include "Veltrane/Client/Scene/ScenePlacement.h"

namespace veltrane::client::scene {

SettlementNameView::SettlementNameView() : Container(originPlacement()) {}

void SettlementNameView::build() {}

}  // namespace veltrane::client::scene
