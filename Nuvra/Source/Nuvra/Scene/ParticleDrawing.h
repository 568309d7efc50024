#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

namespace nuvra::scene {

// One per-vertex input of a particle shader, read from the records.
struct ParticleAttribute {
    const char* name;
    unsigned int components;
    // Where it starts in each vertex, counted in floats.
    unsigned int firstFloat;
};

// Draws particle records straight from their array with one call, four
// vertices a particle as quads: the shader bound with its sampler "texture"
// on unit 0, the texture bound there, the attributes set over the records,
// then switched off again and the shader unbound. The shader, then the
// texture, is looked up: a missing name is its registry's error.
void drawParticles(const std::string& shader, const std::string& texture, const void* records,
                   std::size_t particleCount, unsigned int vertexBytes,
                   std::initializer_list<ParticleAttribute> attributes);

}  // namespace nuvra::scene
