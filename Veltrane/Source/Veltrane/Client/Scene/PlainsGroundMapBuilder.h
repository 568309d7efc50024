#pragma once

#include "Veltrane/Client/Scene/MapBuilder.h"

namespace veltrane::client::scene {

// The weights of the plains' ground textures, "tPlainsGroundMap", which the
// ground meshes read.
class PlainsGroundMapBuilder : public MapBuilder {};

}  // namespace veltrane::client::scene
