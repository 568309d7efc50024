#include "Veltrane/Client/Scene/MovementView.h"

#include "Veltrane/Client/Scene/ScenePlacement.h"

namespace veltrane::client::scene {

MovementView::MovementView() : Container(originPlacement()) {}

void MovementView::build() {}

void MovementView::updateLines(const std::list<unsigned int>&) {}

}  // namespace veltrane::client::scene
