/*
 * Animates and draws a two-part logo amid layers of growing smoke. The constructor spreads the
 * layers' phases and fixes their colours, update advances and wraps the phases by elapsed time,
 * and render turns them into quad scales. Smoke, emblem and title share one vertex array and one
 * texture coordinate array, which render sets before its first draw.
 */
#include "Veltrane/Client/Scene/LogoView.h"

#include "Nuvra/Scene/ScopedCamera.h"
#include "Nuvra/Video/Display.h"
#include "Nuvra/Video/GeometryBuilder.h"
#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/TextureManager.h"
#include "Veltrane/Client/Scene/Phase.h"
#include "Veltrane/Client/Scene/ScenePlacement.h"

namespace veltrane::client::scene {

namespace {

using nuvra::core::Color;
using nuvra::core::Singleton;
using nuvra::core::Vector;

// What a layer's phase grows by a millisecond, as single-precision constants.
constexpr float EVEN_RATE = 1.0f / 15000;
constexpr float ODD_RATE = 1.0f / 22500;
const Color EVEN_COLOR(1, 0.25f, 0.125f, 1);
const Color ODD_COLOR(0.5f, 0.125f, 0.0675f, 1);
// A full-grown layer is 1280 x 512 around the logo of 512 x 256.
constexpr float FULL_WIDTH_FACTOR = 2.5f;
constexpr float FULL_HEIGHT_FACTOR = 2;
// The smoke shader turns its puff by a quarter turn for each of four layers.
constexpr unsigned int SMOKE_TURNS = 4;

nuvra::video::Renderer& renderer() { return Singleton<nuvra::video::Renderer>::getInstance(); }

}  // namespace

LogoView::LogoView()
    : Component(originPlacement()),
      textureCoordinates(nuvra::video::GeometryBuilder::createUnitTextureCoordinates()),
      vertices(nuvra::video::GeometryBuilder::createQuad(Vector(512, 256))) {
    setUpdateEnabled(true);
    offsets.resize(layerCount);
    // Takes its length from offsets, which must therefore be resized first.
    colors.resize(offsets.size(), Color(1, 1, 1, 1));
    // Evenly spread from nothing to full-grown.
    for (unsigned int layer = 0; layer < layerCount; ++layer) {
        // Eight layers start at 0, 1/7, 2/7 and so on up to 1; the divisor is one less than the
        // count so that the last one starts full-grown.
        offsets[layer] = static_cast<float>(layer) / (layerCount - 1);
        colors[layer] = layer % 2 == 0 ? EVEN_COLOR : ODD_COLOR;
    }
}

void LogoView::update(unsigned int elapsedMilliseconds) {
    for (unsigned int layer = 0; layer < offsets.size(); ++layer) {
        const float rate = layer % 2 == 0 ? EVEN_RATE : ODD_RATE;
        // After 1500 ms an even layer has grown by 0.1 and an odd one by about 0.067, so the two
        // sets drift against each other.
        offsets[layer] = static_cast<float>(wrapPhase(offsets[layer] + elapsedMilliseconds * rate));
    }
}

void LogoView::render() {
    const nuvra::scene::ScopedCamera screen(nullptr);
    renderer().setVertexPointer(vertices.data(), 3);
    renderer().setTextureCoordinatePointer(textureCoordinates.data());
    const Vector& resolution = Singleton<nuvra::video::Display>::getInstance().getVirtualResolution();
    nuvra::video::TextureManager& textures = Singleton<nuvra::video::TextureManager>::getInstance();
    renderer().pushMatrix();
    // On a virtual screen 1024 high the centre lands at y = 512 - 252 = 260. Smoke and logo quads
    // alike are placed by this one translation.
    renderer().translate(Vector(resolution.getX() / 2, resolution.getY() / 2 - heightAboveCentre, 0));
    try {
        // Remainder 0 of 2 picks layers 0, 2, 4 and 6; the later call with remainder 1 picks 1, 3,
        // 5 and 7.
        renderSmoke(0, 2);
        textures.get("tLogoEagle").bind(0);
        drawQuad();
        renderSmoke(1, 2);
        textures.get("tLogoTitle").bind(0);
        drawQuad();
    } catch (...) {
        // renderSmoke unbinds its shader only at its end, so an error thrown inside it is made up
        // for here before the caller sees it.
        nuvra::video::Shader::unbind();
        renderer().popMatrix();
        throw;
    }
    renderer().popMatrix();
    renderer().setTextureCoordinatePointer(nullptr);
    renderer().setVertexPointer(nullptr, 3);
}

void LogoView::renderSmoke(unsigned int remainder, unsigned int divisor) {
    Singleton<nuvra::video::TextureManager>::getInstance().get("tSmoke").bind(0);
    nuvra::video::Shader& shader = Singleton<nuvra::video::ShaderManager>::getInstance().get("glsSmoke");
    shader.bind();
    // Texture unit 0 is where the smoke texture was bound above.
    shader.setUniform("smokeTexture", 0);
    for (unsigned int layer = remainder; layer < offsets.size(); layer += divisor) {
        const float offset = offsets[layer];
        shader.setUniform("offset", offset);
        shader.setUniform("color", colors[layer]);
        // Layers 0 to 7 give 0, 1, 2, 3, 0, 1, 2, 3, so the even layers use turns 0 and 2 and the
        // odd ones 1 and 3.
        shader.setUniform("layer", static_cast<int>(layer % SMOKE_TURNS));
        renderer().pushMatrix();
        // At phase 0.5 the 512 x 256 quad becomes 640 x 256. The matrix pushed before and popped
        // after keeps one layer's scale from multiplying into the next.
        renderer().scale(Vector(FULL_WIDTH_FACTOR * offset, FULL_HEIGHT_FACTOR * offset, 1));
        drawQuad();
        renderer().popMatrix();
    }
    nuvra::video::Shader::unbind();
}

void LogoView::drawQuad() const {
    // Three floats make a vertex, hence the division. The arrays drawn are those render has set.
    renderer().drawArrays(GL_QUADS, static_cast<unsigned int>(vertices.size() / 3));
}

}  // namespace veltrane::client::scene
