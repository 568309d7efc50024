/*
 * Draws one batch of textured quads through the shared renderer and then resets what it changed
 * there, so that the next drawing inherits neither tint nor offset.
 */
#include "Nuvra/GUI/TintedQuads.h"

#include <GL/glew.h>

#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/Texture.h"

namespace nuvra::gui {

void drawTintedQuads(const video::Texture& texture, const core::Color& tint, float fade,
                     const core::Vector& position, const std::vector<float>& vertices,
                     const std::vector<float>& textureCoordinates) {
    video::Renderer& renderer = core::Singleton<video::Renderer>::getInstance();
    texture.bind(0);
    core::Color faded = tint;
    faded.setA(tint.getA() * fade);
    renderer.setColor(faded);
    renderer.pushMatrix();
    renderer.translate(position);
    renderer.setVertexPointer(vertices.data(), 2);
    renderer.setTextureCoordinatePointer(textureCoordinates.data());
    // Two floats make a point: 16 floats are 8 points, which give 2 quads.
    renderer.drawArrays(GL_QUADS, static_cast<unsigned int>(vertices.size() / 2));
    // The arrays belong to the caller, so no pointer to them is kept.
    renderer.setTextureCoordinatePointer(nullptr);
    renderer.setVertexPointer(nullptr, 3);
    renderer.popMatrix();
    renderer.setColor(core::Color::White);
}

}  // namespace nuvra::gui
