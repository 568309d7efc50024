#include "Veltrane/Shared/World/Serializer.h"

namespace veltrane::shared::world {

Serializer::Serializer(World& world) : world(world) {}

}  // namespace veltrane::shared::world
