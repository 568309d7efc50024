#include "Veltrane/Client/Scene/VegetationTopography.h"

namespace veltrane::client::scene {

void VegetationTopography::build() {}

}  // namespace veltrane::client::scene
