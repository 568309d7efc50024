/*
 * Draws the glow as a chain of textured quads, each pass reading the texture that an earlier one
 * wrote. The constructor registers the intermediate textures by name, and render fetches them from
 * the manager each time. The output of a pass is chosen by changing the colour attachment, so the
 * order of attaching, binding and drawing matters throughout. At the end the result's name is
 * handed to the post-effect manager for whatever runs next.
 */
#include "Nuvra/Scene/Bloom.h"

#include <GL/glew.h>

#include <string>

#include "Nuvra/Scene/PostEffectManager.h"
#include "Nuvra/Video/Display.h"
#include "Nuvra/Video/FBO.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/TextureManager.h"

namespace nuvra::scene {

using core::Singleton;
using core::Vector;
using video::Shader;
using video::Texture;

namespace {

// render picks these by index, so the order must match the passes there.
const char* const TEXTURES[] = {"tBloomSmall", "tBloomSmallBlur1", "tBloomSmallBlur2", "tBloomBlur",
                                "tBloomResult"};

Texture& texture(const std::string& name) {
    return Singleton<video::TextureManager>::getInstance().get(name);
}

Shader& shader(const std::string& name) { return Singleton<video::ShaderManager>::getInstance().get(name); }

// One quad in immediate mode, counter-clockwise from the lower-left corner,
// over the rectangle of the frame and the rectangle of texture coordinates.
void drawQuad(const Vector& from, const Vector& to, float coordinateFrom, float coordinateTo) {
    glBegin(GL_QUADS);
    glTexCoord2f(coordinateFrom, coordinateFrom);
    glVertex2f(from.getX(), from.getY());
    glTexCoord2f(coordinateTo, coordinateFrom);
    glVertex2f(to.getX(), from.getY());
    glTexCoord2f(coordinateTo, coordinateTo);
    glVertex2f(to.getX(), to.getY());
    glTexCoord2f(coordinateFrom, coordinateTo);
    glVertex2f(from.getX(), to.getY());
    glEnd();
}

// Later draws go into this texture until the next call attaches another.
void target(const Texture& texture) { video::FBO::attachTexture(texture, GL_COLOR_ATTACHMENT0_EXT); }

// The reduced image's place: its corners in pixels and in texture coordinates.
struct Region {
    Vector lower;
    Vector upper;
    float from;
    float to;
};

// One blur pass over the region, each texel onto itself; the spacing
// uniform names the axis.
void blur(Shader& shader, const char* spacing, float texel, const Texture& source, const Texture& output,
          const Region& region) {
    shader.bind();
    shader.setUniform(spacing, texel);
    shader.setUniform("texture", 0);
    // Source and output must be different textures: OpenGL leaves sampling from the texture being
    // drawn to undefined.
    target(output);
    source.bind(0);
    drawQuad(region.lower, region.upper, region.from, region.to);
}

}  // namespace

Bloom::Bloom() {
    for (const char* name : TEXTURES) {
        Singleton<video::TextureManager>::getInstance().add(
            name, new Texture(name, true, Texture::RGBA, Texture::LINEAR));
    }
}

void Bloom::setScale(float value) {
    scale = value;
    // A scale of 0.25 gives 0.375 and 0.625, the same values the members start with. Keep the
    // three in step, since render reads only the two edges.
    regionMin = (1 - value) * 0.5f;
    regionMax = 1 - regionMin;
}

void Bloom::render() {
    PostEffectManager& effects = Singleton<PostEffectManager>::getInstance();
    Texture& input = texture(effects.getTexture());
    Texture& small = texture(TEXTURES[0]);
    Texture& horizontal = texture(TEXTURES[1]);
    Texture& blurred = texture(TEXTURES[2]);
    Texture& enlarged = texture(TEXTURES[3]);
    Texture& result = texture(TEXTURES[4]);
    Shader& horizontalBlur = shader("glsHorizontalBlur7");
    Shader& verticalBlur = shader("glsVerticalBlur7");
    Shader& screenBlend = shader("glsScreenBlend");

    const Vector& resolution = Singleton<video::Display>::getInstance().getResolution();
    const float width = resolution.getX();
    const float height = resolution.getY();
    // At a width of 1024 and a scale of 0.25 the region runs from pixel 384 to 640.
    const Vector lower(width * regionMin, height * regionMin);
    const Vector upper(width * regionMax, height * regionMax);
    const Vector whole(width, height);

    target(small);
    input.bind(0);
    // The whole input, coordinates 0 to 1, is squeezed into the region. No shader is bound by this
    // method yet.
    drawQuad(lower, upper, 0, 1);

    // The same fractions serve as pixels and as coordinates: pixel 384 of 1024 is coordinate
    // 0.375, so the blur passes neither move nor scale the image.
    const Region region{lower, upper, regionMin, regionMax};
    // The textures are as large as the display, so 1 / width is a step of one texel.
    blur(horizontalBlur, "dX", 1 / width, small, horizontal, region);
    blur(verticalBlur, "dY", 1 / height, horizontal, blurred, region);
    // The enlarging pass is a plain textured draw and must not run through the blur shader.
    Shader::unbind();

    target(enlarged);
    blurred.bind(0);
    // Only the region's coordinates are read but the whole frame is drawn, so at a scale of 0.25
    // the image grows fourfold on each axis, with linear filtering between texels.
    drawQuad(Vector(0, 0), whole, regionMin, regionMax);

    target(result);
    screenBlend.bind();
    // The numbers are texture units and must match the binds below: the sharp input on 0, the glow
    // on 1.
    screenBlend.setUniform("lowerTexture", 0);
    screenBlend.setUniform("upperTexture", 1);
    screenBlend.setUniform("brightness", brightness);
    screenBlend.setUniform("contrast", contrast);
    enlarged.bind(1);
    input.bind(0);
    drawQuad(Vector(0, 0), whole, 0, 1);
    Shader::unbind();

    effects.setTexture(TEXTURES[4]);
}

}  // namespace nuvra::scene
