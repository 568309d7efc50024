#include "Veltrane/Client/Scene/ActorView.h"

#include "Veltrane/Client/Scene/ScenePlacement.h"

namespace veltrane::client::scene {

ActorView::ActorView() : Container(originPlacement()) {}

void ActorView::build() {}

void ActorView::updateOperations(const std::list<unsigned int>&) {}

void ActorView::updateUnits(const std::list<unsigned int>&) {}

void ActorView::replay(int) {}

bool ActorView::handleInput() { return false; }

}  // namespace veltrane::client::scene
