/*
 * Draws one display-sized quad that samples the post-effect manager's current texture through a
 * shader and lands in a texture of its own. The constructor registers that target under a fixed
 * name, and each render looks it up again. Handing the name back to the manager at the end lets
 * the next effect read this result.
 */
#include "Nuvra/Scene/Desaturation.h"

#include <GL/glew.h>

#include "Nuvra/Scene/PostEffectManager.h"
#include "Nuvra/Video/Display.h"
#include "Nuvra/Video/FBO.h"
#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/TextureManager.h"

namespace nuvra::scene {

using core::Singleton;
using core::Vector;

namespace {

const char* const RESULT = "tDesaturationResult";
// How far each colour moves towards its grey, the same in every frame and scene.
constexpr float STRENGTH = 0.33f;
// One pair per corner, in the order of the vertices in render.
const float COORDINATES[] = {0, 0, 1, 0, 1, 1, 0, 1};

}  // namespace

Desaturation::Desaturation() {
    Singleton<video::TextureManager>::getInstance().add(
        RESULT, new video::Texture(RESULT, true, video::Texture::RGBA, video::Texture::LINEAR));
}

Desaturation::~Desaturation() { Singleton<video::TextureManager>::getInstance().remove(RESULT); }

void Desaturation::render() {
    PostEffectManager& effects = Singleton<PostEffectManager>::getInstance();
    video::TextureManager& textures = Singleton<video::TextureManager>::getInstance();
    video::Texture& input = textures.get(effects.getTexture());
    video::Texture& result = textures.get(RESULT);
    video::Shader& shader = Singleton<video::ShaderManager>::getInstance().get("glsDesaturation");

    shader.bind();
    shader.setUniform("alpha", STRENGTH);
    // The sampler reads unit 0, where the input is bound below.
    shader.setUniform("texture", 0);
    const Vector& resolution = Singleton<video::Display>::getInstance().getResolution();
    const float width = resolution.getX();
    const float height = resolution.getY();
    // Four corners of x, y, z: at 800 by 600 they run (0, 0), (800, 0), (800, 600), (0, 600), with
    // z at 0.
    const float vertices[] = {0, 0, 0, width, 0, 0, width, height, 0, 0, height, 0};
    video::FBO::attachTexture(result, GL_COLOR_ATTACHMENT0_EXT);
    input.bind(0);

    video::Renderer& renderer = Singleton<video::Renderer>::getInstance();
    renderer.setVertexPointer(vertices, 3);
    renderer.setTextureCoordinatePointer(COORDINATES);
    renderer.drawArrays(GL_QUADS, 4);
    renderer.setTextureCoordinatePointer(nullptr);
    // The vertices are a local array, so no pointer to them may outlast this call.
    renderer.setVertexPointer(nullptr, 3);
    video::Shader::unbind();

    effects.setTexture(RESULT);
}

}  // namespace nuvra::scene
