#include "Veltrane/Shared/World/BattleResolver.h"

namespace veltrane::shared::world {

BattleResolver::BattleResolver(World& world) : world(world) {}

}  // namespace veltrane::shared::world
