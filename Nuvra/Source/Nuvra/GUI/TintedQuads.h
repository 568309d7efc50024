#pragma once

#include <vector>

#include "Nuvra/Core/Color.h"
#include "Nuvra/Core/Vector.h"

namespace nuvra::video {
class Texture;
}

namespace nuvra::gui {

// Draws quads of a texture bound on unit 0 from client arrays of (x, y) and
// (u, v) pairs, four points a quad, offset by the position and tinted with
// the colour whose alpha is multiplied by the fade. Leaves the vertex and
// texture-coordinate arrays off and the renderer's colour opaque white.
void drawTintedQuads(const video::Texture& texture, const core::Color& tint, float fade,
                     const core::Vector& position, const std::vector<float>& vertices,
                     const std::vector<float>& textureCoordinates);

}  // namespace nuvra::gui
