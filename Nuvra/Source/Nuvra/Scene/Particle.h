#pragma once

#include "Nuvra/Core/Entity.h"
#include "Nuvra/Core/Vector.h"

namespace nuvra::scene {

// The plain record of one particle that the simple emitter draws straight
// from its array: four corners in quad order, each 15 floats, with nothing
// else in the record. Each corner holds its colour (the "color" attribute),
// its origin (where it was placed at spawn), a share of the particle's state,
// its current position (the "position" attribute) and its texture coordinate
// ("textureCoordinate0"). Particle types derive from it without adding
// fields and either keep the base step or write their own over the same
// fields.
class Particle {
public:
    struct Vertex {
        float color[4];
        float origin[3];
        // Corner 0: age, lifetime, progress; corner 1: fade-in, fade-out,
        // scale; corner 2: the offset; corner 3: the travel.
        float state[3];
        float position[3];
        float textureCoordinate[2];
    };

    // A quad of the size (x the width, y the height) in the spawn entity's
    // local y-z plane, facing along its x axis, turned by the angle in
    // degrees about that axis and placed by the entity. Its texture
    // coordinates cover one cell, drawn at random, of a sheet of columns by
    // rows cells (0 counts as 1). Opaque white, no fading, unscaled; the
    // positions come with the first update.
    Particle(const core::Entity& spawn, const core::Vector& size, const core::Vector& offset,
             const core::Vector& travel, unsigned int lifetime, float angle, unsigned int columns,
             unsigned int rows);

    // The base step: ages the particle, moves each corner to its origin times
    // the scale plus the offset and the travel so far, and fades it in and out.
    void update(unsigned int elapsedMilliseconds);
    // The three parts of the base step, for particle types that move by a law
    // of their own: the age grows and the progress follows;
    void advance(unsigned int elapsedMilliseconds);
    // each corner goes to its origin times the scale plus the displacement;
    void place(const core::Vector& displacement);
    // and the alpha follows the progress: rising to 1 up to the fade-in,
    // falling to 0 from the fade-out to the end.
    void fade();

    // Both in milliseconds; a particle whose age exceeds its lifetime is dead.
    float getAge() const { return vertices[0].state[0]; }
    void setAge(float milliseconds) { vertices[0].state[0] = milliseconds; }
    float getLifetime() const { return vertices[0].state[1]; }
    // The age as a fraction of the lifetime.
    float getProgress() const { return vertices[0].state[2]; }
    void setProgress(float value) { vertices[0].state[2] = value; }
    // The progress by which it is fully faded in, and after which it fades out.
    float getFadeIn() const { return vertices[1].state[0]; }
    void setFadeIn(float progress) { vertices[1].state[0] = progress; }
    float getFadeOut() const { return vertices[1].state[1]; }
    void setFadeOut(float progress) { vertices[1].state[1] = progress; }
    float getScale() const { return vertices[1].state[2]; }
    void setScale(float value) { vertices[1].state[2] = value; }
    core::Vector getOffset() const { return vectorOf(vertices[2].state); }
    core::Vector getTravel() const { return vectorOf(vertices[3].state); }

    const Vertex& getVertex(unsigned int corner) const { return vertices[corner]; }
    Vertex& getVertex(unsigned int corner) { return vertices[corner]; }
    // All four corners get the alpha.
    void setAlpha(float alpha);

private:
    static core::Vector vectorOf(const float* values) {
        return core::Vector(values[0], values[1], values[2]);
    }

    Vertex vertices[4];
};

}  // namespace nuvra::scene
