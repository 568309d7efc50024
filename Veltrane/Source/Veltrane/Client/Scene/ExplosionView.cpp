#include "Veltrane/Client/Scene/ExplosionView.h"

#include "Veltrane/Client/Scene/ScenePlacement.h"

namespace veltrane::client::scene {

ExplosionView::ExplosionView() : Container(originPlacement()) { setUpdateEnabled(true); }

void ExplosionView::clear() {}

void ExplosionView::reset() {}

void ExplosionView::playEvents() {}

}  // namespace veltrane::client::scene
