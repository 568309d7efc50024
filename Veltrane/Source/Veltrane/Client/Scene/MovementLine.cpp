/*
 * Turns a start, an end and a colour into the vertex arrays of an arched ribbon, once, in the
 * constructor. After that only the texture coordinate along the line changes: animate shifts it by
 * the shared clock into a second array, which render passes to the renderer. The clock is advanced
 * apart from the lines, so one update call a frame serves them all.
 */
#include "Veltrane/Client/Scene/MovementLine.h"

#include <cmath>
#include <utility>

#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/TextureManager.h"

namespace veltrane::client::scene {

using nuvra::core::Singleton;
using nuvra::core::Vector;

namespace {

// One segment, and one repetition of the texture, every 25 world units.
constexpr float SEGMENTS_PER_UNIT = 0.04f;
// Half the ribbon's width.
constexpr float HALF_WIDTH = 10;
// The arc's height at the middle, of the line's length.
constexpr float ARC_SHARE = 0.2f;
constexpr unsigned int CLOCK_PERIOD = 2000;
// One texture length a period.
constexpr float SHIFT_PER_MILLISECOND = 1.0f / CLOCK_PERIOD;

}  // namespace

unsigned int MovementLine::clock = 0;

MovementLine::MovementLine(const Vector& start, const Vector& end, const nuvra::core::Color& color)
    : color(color), end(end), start(start) {
    build();
}

void MovementLine::build() {
    const Vector travel = end - start;
    const float length = travel.length();
    // Rounded up: a length of 60 gives 2.4, hence 3 segments, 4 steps and 8 vertices.
    segments = static_cast<unsigned int>(std::ceil(length * SEGMENTS_PER_UNIT));
    colors.clear();
    animatedTextureCoordinates.clear();
    textureCoordinates.clear();
    vertices.clear();
    if (segments == 0) {
        return;
    }
    const std::size_t steps = segments + 1;
    vertices.reserve(6 * steps);
    textureCoordinates.reserve(4 * steps);
    colors.reserve(8 * steps);

    const Vector middle = (start + end) / 2;
    const float halfLength = (middle - start).length();
    // For travel along +x this yields +y, the left-hand side, and it has no z part however steep
    // the line. The cross product grows with the travel, so it is normalised before it gets the
    // ribbon's half width.
    Vector side = Vector(0, 0, 1).cross(travel);
    side.normalize();
    side *= HALF_WIDTH;
    const float arc = ARC_SHARE * length;
    // Left fractional, so the texture keeps its scale: a length of 60 shows 2.4 repetitions
    // although it has 3 segments.
    const float repetitions = SEGMENTS_PER_UNIT * length;
    for (unsigned int step = 0; step <= segments; ++step) {
        const float u = static_cast<float>(step) / static_cast<float>(segments);
        Vector point = start + travel * u;
        const float fromMiddle = (point - middle).length();
        // The distance is taken before the point is raised. For a length of 100 the arc is 20: a
        // quarter of the way along, 25 from the middle, the lift is 20 * (1 - 625 / 2500) = 15,
        // and at both ends it is 0.
        point.setZ(point.getZ() + arc * (1 - fromMiddle * fromMiddle / (halfLength * halfLength)));
        const float fade = color.getA() * (1 - u);
        for (const auto& [corner, across] : {std::pair{point - side, 0.0f}, std::pair{point + side, 1.0f}}) {
            vertices.insert(vertices.end(), {corner.getX(), corner.getY(), corner.getZ()});
            textureCoordinates.insert(textureCoordinates.end(), {u * repetitions, across});
            colors.insert(colors.end(), {color.getR(), color.getG(), color.getB(), fade});
        }
    }
    // Gives the second array its full size and its across values; animate overwrites only the
    // first value of each pair.
    animatedTextureCoordinates = textureCoordinates;
}

void MovementLine::update(unsigned int elapsedMilliseconds) {
    clock += elapsedMilliseconds;
    // Whole periods are taken off, so the phase survives a long frame: 1900 + 300 leaves 200.
    // Exactly 2000 stays, a shift of one full repetition.
    while (clock > CLOCK_PERIOD) {
        clock -= CLOCK_PERIOD;
    }
}

void MovementLine::animate() {
    const float shift = static_cast<float>(clock) * SHIFT_PER_MILLISECOND;
    for (std::size_t along = 0; along < textureCoordinates.size(); along += 2) {
        // Computed from the unshifted values each time, so rounding errors do not add up over the
        // frames.
        animatedTextureCoordinates[along] = textureCoordinates[along] - shift;
    }
}

void MovementLine::render() {
    if (segments == 0) {
        return;
    }
    animate();
    nuvra::video::Renderer& renderer = Singleton<nuvra::video::Renderer>::getInstance();
    Singleton<nuvra::video::TextureManager>::getInstance().get("tMovementLine").bind(0);
    renderer.setClientActiveTexture(0);
    renderer.setVertexPointer(vertices.data(), 3);
    renderer.setTextureCoordinatePointer(animatedTextureCoordinates.data());
    renderer.setColorPointer(colors.data(), 4);
    renderer.drawArrays(GL_QUAD_STRIP, static_cast<unsigned int>(vertices.size() / 3));
    // The colour array leaves the last vertex's colour as the current one.
    renderer.setColor(nuvra::core::Color::White);
    // The pointers lead into this line's own vectors, so they are not left set after the draw.
    renderer.setColorPointer(nullptr, 4);
    renderer.setTextureCoordinatePointer(nullptr);
    renderer.setVertexPointer(nullptr, 3);
}

}  // namespace veltrane::client::scene
