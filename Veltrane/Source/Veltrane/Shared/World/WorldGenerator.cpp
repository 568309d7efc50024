#include "Veltrane/Shared/World/WorldGenerator.h"

namespace veltrane::shared::world {

WorldGenerator::WorldGenerator(World& world) : world(world) {}

}  // namespace veltrane::shared::world
