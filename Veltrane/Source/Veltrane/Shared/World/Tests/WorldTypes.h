/*
 * Numeric codes for terrains, unit types and operation types used by the world tests; each of the
 * three groups starts at 0.
 */
#pragma once

namespace veltrane::shared::world::test {

// Terrains.
const unsigned int Lake = 0;
const unsigned int Plain = 1;
const unsigned int Mountain = 2;
// Unit types.
const unsigned int Trooper = 0;
const unsigned int Tank = 1;
const unsigned int Bomber = 2;
// Operation types.
const unsigned int Satellite = 0;
const unsigned int Explosion = 1;
const unsigned int DropPod = 2;

}  // namespace veltrane::shared::world::test
