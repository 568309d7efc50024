/*
 * Places the container at the origin placement and switches its updates on at construction.
 */
#include "Veltrane/Client/Scene/EffectView.h"

#include "Veltrane/Client/Scene/ScenePlacement.h"

namespace veltrane::client::scene {

EffectView::EffectView() : Container(originPlacement()) { setUpdateEnabled(true); }

}  // namespace veltrane::client::scene
