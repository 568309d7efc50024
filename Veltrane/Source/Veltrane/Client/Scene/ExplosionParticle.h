#pragma once

#include "Nuvra/Core/Entity.h"
#include "Veltrane/Client/Scene/ParticleDraws.h"

namespace veltrane::client::scene {

// One flash of a dying tank's or bomber's explosion, the record the animated
// emitter draws straight from its array: a quad of 40 to 60 units that faces
// the camera, turned about the line of sight at random, standing still where
// it was spawned and playing the 16 frames of a 4 x 4 texture sheet once over
// its life of 1.5 to 1.75 s, each frame blended into the next. Four corners
// of 20 floats and nothing else.
class ExplosionParticle {
public:
    static constexpr unsigned int COLUMNS = 4;
    static constexpr unsigned int ROWS = 4;
    static constexpr unsigned int LAST_FRAME = COLUMNS * ROWS - 1;

    struct Vertex {
        float color[4];
        // How far the shader blends from this frame's texel to the next one's.
        float interpolation;
        // Where the corner lies from the centre.
        float corner[3];
        // Corner 0: age, lifetime, progress; corner 1: fade-in, fade-out,
        // scale; corner 2: the origin; corner 3: the velocity.
        float state[3];
        // Corner 0: the sheet's columns and rows; corner 1: a frame's width
        // and height in texture units; corner 2: the frame count and the
        // animation's length in ms; corner 3: the depth key and a spare.
        float animation[2];
        float position[3];
        float frameCoordinate[2];
        float nextFrameCoordinate[2];
    };

    // At the spawn point, facing the camera as the scroll manager's focus does.
    explicit ExplosionParticle(const nuvra::core::Entity& spawn);

    // Ages it and shows the frame of its age; past its life the last frame.
    void update(unsigned int elapsedMilliseconds);

    // Both in milliseconds; dead once the age exceeds the lifetime.
    float getAge() const { return vertices[0].state[0]; }
    float getLifetime() const { return vertices[0].state[1]; }
    // The spawn point's y: the larger, the farther from the camera, which
    // looks along +y.
    float getDepth() const { return vertices[3].animation[0]; }
    const Vertex& getVertex(unsigned int corner) const { return vertices[corner]; }

private:
    ExplosionParticle(const nuvra::core::Entity& spawn, const ParticleDraws& drawn);
    // The cell of the frame at the corner, as texture coordinates.
    static void placeFrame(unsigned int frame, unsigned int corner, float* coordinate);

    Vertex vertices[4];
};

}  // namespace veltrane::client::scene
