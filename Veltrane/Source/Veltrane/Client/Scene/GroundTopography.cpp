#include "Veltrane/Client/Scene/GroundTopography.h"

namespace veltrane::client::scene {

void GroundTopography::build() {}

}  // namespace veltrane::client::scene
