#pragma once

#include "Veltrane/Client/Scene/MapBuilder.h"

namespace veltrane::client::scene {

// The weights of the mountains' ground textures, "tMountainGroundMap", which
// the ground meshes read.
class MountainGroundMapBuilder : public MapBuilder {};

}  // namespace veltrane::client::scene
