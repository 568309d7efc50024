/*
 * Builds a textured quad at its spawn place and then moves and fades it by its age. The
 * constructor stores the placed corners once as origins, and each step computes the positions
 * afresh from them, so rounding errors do not build up. Within a step advance comes first, because
 * the displacement and the fade both read the progress it sets.
 */
#include "Nuvra/Scene/Particle.h"

#include <algorithm>
#include <cstddef>

#include "Nuvra/Core/Geometry.h"
#include "Nuvra/Core/Random.h"

namespace nuvra::scene {

using core::Vector;

namespace {

// The renderers hand the record to OpenGL as it lies in memory.
static_assert(sizeof(Particle::Vertex) == 60, "a corner is 15 floats");
// With 4 x 60 bytes and nothing more, an array of particles is an unbroken run of vertices 60
// bytes apart. A further field or a virtual function would break that.
static_assert(sizeof(Particle) == 240, "a particle is its four corners");
// Colour, origin and state come first: 4 + 3 + 3 = 10 floats. The three of the position then put
// the texture coordinate at 13.
static_assert(offsetof(Particle::Vertex, position) == 10 * sizeof(float), "position at float 10");
static_assert(offsetof(Particle::Vertex, textureCoordinate) == 13 * sizeof(float), "coordinate at float 13");

void store(float* values, const Vector& vector) {
    values[0] = vector.getX();
    values[1] = vector.getY();
    values[2] = vector.getZ();
}

}  // namespace

Particle::Particle(const core::Entity& spawn, const Vector& size, const Vector& offset, const Vector& travel,
                   unsigned int lifetime, float angle, unsigned int columns, unsigned int rows)
    : vertices{} {
    setAge(0);
    vertices[0].state[1] = static_cast<float>(lifetime);
    store(vertices[2].state, offset);
    store(vertices[3].state, travel);

    // The turn stands on the right, so it acts on the corners first, in the spawn entity's own
    // axes, before the entity places them.
    const core::Matrix placement = spawn.getTransformation() * core::getRotationMatrix(Vector(angle, 0, 0));
    const float halfWidth = size.getX() / 2;
    const float halfHeight = size.getY() / 2;
    const Vector corners[4] = {Vector(0, -halfWidth, halfHeight), Vector(0, halfWidth, halfHeight),
                               Vector(0, halfWidth, -halfHeight), Vector(0, -halfWidth, -halfHeight)};

    // This must come before the divisions and before the subtractions of 1 below, which would wrap
    // round for an unsigned 0.
    columns = std::max(columns, 1u);
    rows = std::max(rows, 1u);
    const float cellWidth = 1.0f / static_cast<float>(columns);
    const float cellHeight = 1.0f / static_cast<float>(rows);
    const unsigned int row = core::getRandomInteger(rows - 1);
    const unsigned int column = core::getRandomInteger(columns - 1);
    // On a sheet of 4 columns and 2 rows a cell is 0.25 by 0.5, so column 3 of row 1 spans u 0.75
    // to 1 and v 0.5 to 1.
    const float u = static_cast<float>(column) * cellWidth;
    const float v = static_cast<float>(row) * cellHeight;
    const float coordinates[4][2] = {
        {u, v}, {u + cellWidth, v}, {u + cellWidth, v + cellHeight}, {u, v + cellHeight}};

    for (unsigned int corner = 0; corner < 4; ++corner) {
        Vertex& vertex = vertices[corner];
        std::fill(vertex.color, vertex.color + 4, 1.0f);
        store(vertex.origin, placement * corners[corner]);
        vertex.textureCoordinate[0] = coordinates[corner][0];
        vertex.textureCoordinate[1] = coordinates[corner][1];
    }
    // With these limits a progress from 0 to 1 enters neither ramp in fade, so their zero lengths
    // are not divided by.
    setFadeIn(0);
    setFadeOut(1);
    setScale(1);
}

void Particle::update(unsigned int elapsedMilliseconds) {
    advance(elapsedMilliseconds);
    // The travel is the whole way covered in a lifetime, not a speed: at progress 0.25 a travel of
    // 8 has moved the particle by 2.
    place(getOffset() + getTravel() * getProgress());
    fade();
}

void Particle::advance(unsigned int elapsedMilliseconds) {
    setAge(getAge() + static_cast<float>(elapsedMilliseconds));
    // The progress is not clamped: it passes 1 once the age exceeds the lifetime.
    setProgress(getAge() / getLifetime());
}

void Particle::place(const Vector& displacement) {
    // Every particle's four corners each frame: plain floats, no vector calls.
    const float scale = getScale();
    const float x = displacement.getX();
    const float y = displacement.getY();
    const float z = displacement.getZ();
    for (Vertex& vertex : vertices) {
        vertex.position[0] = vertex.origin[0] * scale + x;
        vertex.position[1] = vertex.origin[1] * scale + y;
        vertex.position[2] = vertex.origin[2] * scale + z;
    }
}

void Particle::fade() {
    const float progress = getProgress();
    // With a fade-in of 0.2, progress 0.05 gives alpha 0.25; with a fade-out of 0.8, progress 0.9
    // gives 0.1 / 0.2 = 0.5.
    if (progress < getFadeIn()) {
        setAlpha(progress / getFadeIn());
    } else if (progress > getFadeOut()) {
        setAlpha((1 - progress) / (1 - getFadeOut()));
    } else {
        setAlpha(1);
    }
}

void Particle::setAlpha(float alpha) {
    for (Vertex& vertex : vertices) {
        vertex.color[3] = alpha;
    }
}

}  // namespace nuvra::scene
