#include "Veltrane/Client/Scene/OperationModel.h"

namespace veltrane::client::scene {

using nuvra::core::Vector;

const std::array<Vector, 3> OperationModel::offsets = {Vector(0, 0, 12), Vector(0, 0, 14), Vector(0, 0, 15)};

}  // namespace veltrane::client::scene
