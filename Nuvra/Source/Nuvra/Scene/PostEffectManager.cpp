/*
 * Passes a drawn frame through a chain of effects by the name of one current texture. beginFrame
 * points that name at the copy of the window, so if no effect replaces it, endFrame draws the
 * plain copy back. The two calls belong in pairs, since the frame buffer and the pixel projection
 * stay in force between them.
 */
#include "Nuvra/Scene/PostEffectManager.h"

#include "Nuvra/Scene/Camera.h"
#include "Nuvra/Video/Display.h"
#include "Nuvra/Video/FBOManager.h"
#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/TextureManager.h"

namespace nuvra::scene {

using core::Singleton;
using core::Vector;

PostEffectManager::PostEffectManager() {
    Singleton<video::TextureManager>::getInstance().add(
        frameTexture, new video::Texture(frameTexture, true, video::Texture::RGBA, video::Texture::LINEAR));
    Singleton<video::FBOManager>::getInstance().add(frameFBO, new video::FBO(frameFBO, "", ""));
}

void PostEffectManager::beginFrame() {
    video::Texture& frame = Singleton<video::TextureManager>::getInstance().get(frameTexture);
    const Vector& resolution = Singleton<video::Display>::getInstance().getResolution();
    // This has to come before the frame buffer is bound, while the window is still the source of
    // the copy.
    frame.copyFramebuffer(Vector(0, 0), resolution);
    Singleton<video::Renderer>::getInstance().setOrthographicProjection(0, resolution.getX(), 0,
                                                                        resolution.getY(), -1, 1);
    Singleton<video::FBOManager>::getInstance().get(frameFBO).bind();
    texture = frameTexture;
}

void PostEffectManager::endFrame() {
    // Unbound first, so that the drawing below lands in the window.
    video::FBO::unbind();
    const Vector& resolution = Singleton<video::Display>::getInstance().getResolution();
    Singleton<video::Renderer>::getInstance().drawTexture(
        Singleton<video::TextureManager>::getInstance().get(texture), Vector(0, 0), resolution);
    // Setting the same camera again is not idle: it replaces the pixel projection from beginFrame.
    Camera::setCurrent(Camera::getCurrent());
}

}  // namespace nuvra::scene
