/*
 * Builds a camera-facing quad once and afterwards only ages it and picks its texture cells. The
 * constructor places the four corners and spreads the values of the whole particle over the
 * corners' slots, since the record has no other fields. Each update advances the age, turns it
 * into a fractional frame position and writes the coordinates of the two neighbouring frames with
 * the blend between them. The offsets are checked at compile time because the data is read by its
 * layout, not by name.
 */
#include "Veltrane/Client/Scene/ExplosionParticle.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "Nuvra/Core/Geometry.h"
#include "Veltrane/Client/Scene/ScrollManager.h"

namespace veltrane::client::scene {

using nuvra::core::Vector;

namespace {

// The animated emitter hands the record to OpenGL as it lies in memory.
static_assert(sizeof(ExplosionParticle::Vertex) == 80, "a corner is 20 floats");
static_assert(sizeof(ExplosionParticle) == 320, "a particle is its four corners");
static_assert(offsetof(ExplosionParticle::Vertex, interpolation) == 4 * sizeof(float), "blend at float 4");
static_assert(offsetof(ExplosionParticle::Vertex, state) == 8 * sizeof(float), "age at float 8");
static_assert(offsetof(ExplosionParticle::Vertex, position) == 13 * sizeof(float), "position at float 13");
static_assert(offsetof(ExplosionParticle::Vertex, frameCoordinate) == 16 * sizeof(float),
              "frame at float 16");
static_assert(offsetof(ExplosionParticle::Vertex, nextFrameCoordinate) == 18 * sizeof(float),
              "next frame at float 18");

// A cell's side in texture units, 1 / 4 = 0.25; it serves for the height too because ROWS equals
// COLUMNS.
constexpr float FRAME_SIZE = 1.0f / ExplosionParticle::COLUMNS;
// The corners of a cell in quad order, in cells.
constexpr float CELL_CORNERS[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

void store(float* values, const Vector& vector) {
    values[0] = vector.getX();
    values[1] = vector.getY();
    values[2] = vector.getZ();
}

}  // namespace

// Delegating lets one set of draws feed the whole particle, so the lifetime is the same wherever
// it is stored.
ExplosionParticle::ExplosionParticle(const nuvra::core::Entity& spawn)
    : ExplosionParticle(spawn, ParticleDraws::draw(1500, 1750, 40, 60)) {}

ExplosionParticle::ExplosionParticle(const nuvra::core::Entity& spawn, const ParticleDraws& drawn)
    : vertices{} {
    const float lifetime = std::trunc(static_cast<float>(drawn.lifetime));
    const float half = static_cast<float>(drawn.size) / 2;
    // The turn about x applies first and stays in the quad's own plane, since the corners have x =
    // 0; then the focus's frame turns the quad to the camera.
    const nuvra::core::Matrix facing =
        nuvra::core::Singleton<ScrollManager>::getInstance().getFocus().getTransformation() *
        nuvra::core::getRotationMatrix(Vector(static_cast<float>(drawn.angle), 0, 0));
    const Vector corners[4] = {Vector(0, -half, half), Vector(0, half, half), Vector(0, half, -half),
                               Vector(0, -half, -half)};
    const Vector& origin = spawn.getPosition();
    for (unsigned int corner = 0; corner < 4; ++corner) {
        Vertex& vertex = vertices[corner];
        std::fill(vertex.color, vertex.color + 4, 1.0f);
        const Vector placed = facing * corners[corner];
        store(vertex.corner, placed);
        // It never moves: placed once.
        store(vertex.position, origin + placed);
    }
    vertices[0].state[1] = lifetime;
    vertices[1].state[1] = 1;
    vertices[1].state[2] = 1;
    // The velocity in corner 3 and the age in corner 0 keep the zeros of vertices{}.
    store(vertices[2].state, origin);
    vertices[0].animation[0] = COLUMNS;
    vertices[0].animation[1] = ROWS;
    vertices[1].animation[0] = FRAME_SIZE;
    vertices[1].animation[1] = FRAME_SIZE;
    vertices[2].animation[0] = COLUMNS * ROWS;
    vertices[2].animation[1] = lifetime;
    vertices[3].animation[0] = origin.getY();
}

void ExplosionParticle::update(unsigned int elapsedMilliseconds) {
    float& age = vertices[0].state[0];
    age += static_cast<float>(elapsedMilliseconds);
    const float duration = vertices[2].animation[1];
    vertices[0].state[2] = age / getLifetime();
    // A dead particle may live one more update: it holds the last frame
    // rather than reach for a cell beyond the sheet.
    const float position = std::min(LAST_FRAME * age / duration, static_cast<float>(LAST_FRAME));
    // At age 800 of 1600 the position is 15 * 800 / 1600 = 7.5: frame 7, next frame 8, blend 0.5.
    // At the end it is 15, where floor and ceil agree and the blend is 0.
    const float frame = std::floor(position);
    const auto next = static_cast<unsigned int>(std::ceil(position));
    for (unsigned int corner = 0; corner < 4; ++corner) {
        Vertex& vertex = vertices[corner];
        vertex.interpolation = position - frame;
        placeFrame(static_cast<unsigned int>(frame), corner, vertex.frameCoordinate);
        placeFrame(next, corner, vertex.nextFrameCoordinate);
    }
}

void ExplosionParticle::placeFrame(unsigned int frame, unsigned int corner, float* coordinate) {
    // Cells count along the rows: frame 7 is column 3, row 1, so corner 2 gets ((3 + 1) * 0.25, (1
    // + 1) * 0.25) = (1, 0.5).
    coordinate[0] = (static_cast<float>(frame % COLUMNS) + CELL_CORNERS[corner][0]) * FRAME_SIZE;
    coordinate[1] = (static_cast<float>(frame / COLUMNS) + CELL_CORNERS[corner][1]) * FRAME_SIZE;
}

}  // namespace veltrane::client::scene
