#include "Veltrane/Client/Scene/MapBuilder.h"

namespace veltrane::client::scene {

void MapBuilder::build() {}

void MapBuilder::render() { ++renderCount; }

}  // namespace veltrane::client::scene
