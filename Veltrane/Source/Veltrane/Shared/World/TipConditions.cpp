#include "Veltrane/Shared/World/TipConditions.h"

namespace veltrane::shared::world {

TipConditions::TipConditions(World& world) : world(world) {}

}  // namespace veltrane::shared::world
