#pragma once

#include "Nuvra/Core/Singleton.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {

// The game's one world, which every view of the scene shows.
inline shared::world::World& world() { return nuvra::core::Singleton<shared::world::World>::getInstance(); }

}  // namespace veltrane::client::scene
