/*
 * Builds the six packet helpers on one world, in the order they are declared.
 */
#include "Veltrane/Shared/World/Serializer.h"

namespace veltrane::shared::world {

Serializer::Serializer(World& world)
    : lobby(world), actors(world), orders(world), map(world), diplomacy(world), outcome(world) {}

}  // namespace veltrane::shared::world
