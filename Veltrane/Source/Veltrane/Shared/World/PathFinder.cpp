#include "Veltrane/Shared/World/PathFinder.h"

namespace veltrane::shared::world {

PathFinder::PathFinder(World& world) : world(world) {}

}  // namespace veltrane::shared::world
