#include "Veltrane/Client/Scene/SettlementView.h"

#include "Veltrane/Client/Scene/ScenePlacement.h"

namespace veltrane::client::scene {

SettlementView::SettlementView() : Container(originPlacement()) {}

void SettlementView::build() {}

}  // namespace veltrane::client::scene
