#include "Veltrane/Client/Scene/VegetationView.h"

#include "Veltrane/Client/Scene/ScenePlacement.h"

namespace veltrane::client::scene {

VegetationView::VegetationView() : Component(originPlacement()) {}

void VegetationView::build() {}

}  // namespace veltrane::client::scene
