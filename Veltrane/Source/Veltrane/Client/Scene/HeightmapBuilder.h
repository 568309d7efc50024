#pragma once

#include "Veltrane/Client/Scene/MapBuilder.h"

namespace veltrane::client::scene {

// The grey-level height map of the ground, "tHeightmap", which the water
// view reads.
class HeightmapBuilder : public MapBuilder {};

}  // namespace veltrane::client::scene
