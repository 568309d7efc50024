#include "Veltrane/Client/Scene/UnitModel.h"

namespace veltrane::client::scene {

using nuvra::core::Vector;

const std::array<Vector, 3> UnitModel::offsets = {Vector(0, 0, 18), Vector(0, 0, 9), Vector(0, 0, 18)};

}  // namespace veltrane::client::scene
