#pragma once

#include <GL/glew.h>

#include <string>

#include "Nuvra/Core/IDObject.h"
#include "Nuvra/Core/Resource.h"

namespace nuvra::video {

class Texture;

// An off-screen render target, made in code and registered by name ("fbo"
// and its own name): an OpenGL frame buffer with a colour and a depth texture
// of the texture manager attached by name (an empty name attaches none).
// Drawing between bind and unbind goes into the textures. Its identifier is
// the OpenGL frame buffer, 0 while none exists. A mode change rebuilds frame
// buffers after the textures, so that they attach the textures' new objects.
class FBO : public core::Resource, public core::IDObject {
public:
    // The textures must be registered already: it builds at once.
    FBO(const std::string& name, const std::string& colorTexture, const std::string& depthTexture);
    ~FBO() override;
    FBO(const FBO&) = delete;
    FBO& operator=(const FBO&) = delete;

    // A new frame buffer in place of the old, with the depth texture attached
    // first. A texture name that is not registered is the texture manager's
    // error, thrown before anything is made or bound.
    void build() override;
    virtual void destroy();

    void bind();
    // Back to the window.
    static void unbind();
    // On whichever frame buffer is bound, level 0.
    static void attachTexture(const Texture& texture, GLenum attachment);
    // Of whichever frame buffer is bound.
    static bool isComplete();

private:
    std::string colorTexture;
    std::string depthTexture;
};

}  // namespace nuvra::video
