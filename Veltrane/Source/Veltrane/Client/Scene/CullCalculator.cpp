#include "Veltrane/Client/Scene/CullCalculator.h"

namespace veltrane::client::scene {

void CullCalculator::update() {}

}  // namespace veltrane::client::scene
