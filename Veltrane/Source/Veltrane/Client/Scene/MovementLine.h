#pragma once

#include <vector>

#include "Nuvra/Core/Color.h"
#include "Nuvra/Core/Vector.h"

namespace veltrane::client::scene {

// The ribbon of one movement order: 20 world units wide, lying flat across
// the direction of travel, it arcs from start to end, raised by a parabola
// that reaches a fifth of the line's length at its middle, and fades from the
// owner colour's alpha at the unit to nothing at the target. Its texture,
// "tMovementLine", repeats every 25 world units and runs towards the target
// by one repetition every two seconds on the clock all lines share.
class MovementLine {
public:
    // One segment for every 25 world units begun; a line of no length has
    // no geometry and draws nothing.
    MovementLine(const nuvra::core::Vector& start, const nuvra::core::Vector& end,
                 const nuvra::core::Color& color);

    // Advances the clock of every line, which stays within 0 to 2000 ms.
    static void update(unsigned int elapsedMilliseconds);
    static unsigned int getClock() { return clock; }

    // The texture coordinates along the line, shifted by the clock.
    void animate();
    // Animates, then draws the ribbon as one quad strip.
    void render();

    const nuvra::core::Color& getColor() const { return color; }
    const nuvra::core::Vector& getStart() const { return start; }
    const nuvra::core::Vector& getEnd() const { return end; }
    unsigned int getSegments() const { return segments; }
    // Per vertex: 3 floats, 2, 4 and 2; two vertices a step along the line,
    // the one right of the direction of travel first.
    const std::vector<float>& getVertices() const { return vertices; }
    const std::vector<float>& getTextureCoordinates() const { return textureCoordinates; }
    const std::vector<float>& getColors() const { return colors; }
    const std::vector<float>& getAnimatedTextureCoordinates() const { return animatedTextureCoordinates; }

private:
    void build();

    static unsigned int clock;

    nuvra::core::Color color;
    std::vector<float> colors;
    std::vector<float> animatedTextureCoordinates;
    nuvra::core::Vector end;
    unsigned int segments = 0;
    nuvra::core::Vector start;
    std::vector<float> textureCoordinates;
    std::vector<float> vertices;
};

}  // namespace veltrane::client::scene
