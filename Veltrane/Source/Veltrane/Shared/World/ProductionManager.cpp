#include "Veltrane/Shared/World/ProductionManager.h"

namespace veltrane::shared::world {

ProductionManager::ProductionManager(World& world) : world(world) {}

}  // namespace veltrane::shared::world
