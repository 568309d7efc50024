#pragma once

#include <string>
#include <vector>

namespace nuvra::core {

// Every random function draws from one process-wide sequence of the engine's own
// generator, so a seed gives the same sequence on every build and platform and
// no other code that calls the C library's rand() disturbs it. Client and server
// seeding with a world's seed draw the same numbers.

// Restarts the sequence; a seed of 0 takes the microseconds of the time of day.
void seedRandom(unsigned int seed);
// 0 to maximum inclusive: the next draw modulo (maximum + 1); the largest
// unsigned int gives the draw itself.
unsigned int getRandomInteger(unsigned int maximum);
// 0 to 1 inclusive in steps of 0.001.
double getRandomFraction();
double getRandomReal(float minimum, float maximum);
// The numbers 0 to maximum, each once, in random order.
std::vector<unsigned int> getRandomPermutation(unsigned int maximum);
// 0 to maximum, but never the value it gave under the same key the time before;
// a maximum of 0 leaves no other value and gives 0.
unsigned int getDifferentRandomInteger(const std::string& key, unsigned int maximum);

}  // namespace nuvra::core
