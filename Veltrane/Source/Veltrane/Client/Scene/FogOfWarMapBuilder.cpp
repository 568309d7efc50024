#include "Veltrane/Client/Scene/FogOfWarMapBuilder.h"

namespace veltrane::client::scene {

namespace {

// A fog texel is a sixth of a territory's plains texels: 48 a territory.
const nuvra::core::Vector FOG_OF_WAR_CELL_SIZE(48, 48, 0, 1);

}  // namespace

FogOfWarMapBuilder::FogOfWarMapBuilder() : MapBuilder("FogOfWarMap", FOG_OF_WAR_CELL_SIZE) {}

void FogOfWarMapBuilder::updateVisibility() {}

void FogOfWarMapBuilder::update(unsigned int) {}

void FogOfWarMapBuilder::draw() {}

}  // namespace veltrane::client::scene
