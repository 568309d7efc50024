#include "Veltrane/Client/Scene/FogOfWarMapBuilder.h"

namespace veltrane::client::scene {

void FogOfWarMapBuilder::updateVisibility() {}

void FogOfWarMapBuilder::update(unsigned int) {}

}  // namespace veltrane::client::scene
