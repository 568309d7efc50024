/*
 * Wraps an OpenGL frame buffer around textures that the texture manager finds by name. Building
 * replaces the previous object, attaches through the current binding and ends with the window
 * bound. The identifier is the state shared by building, binding and deleting: while it is 0,
 * deleting does nothing and binding selects the window.
 */
#include "Nuvra/Video/FBO.h"

#include "Nuvra/Video/Texture.h"
#include "Nuvra/Video/TextureManager.h"

namespace nuvra::video {

namespace {

// Null for an empty name.
const Texture* findAttachment(const std::string& name) {
    return name.empty() ? nullptr : &core::Singleton<TextureManager>::getInstance().get(name);
}

}  // namespace

FBO::FBO(const std::string& name, const std::string& colorTexture, const std::string& depthTexture)
    : core::Resource(name), core::IDObject(0), colorTexture(colorTexture), depthTexture(depthTexture) {
    FBO::build();
}

FBO::~FBO() { FBO::destroy(); }

void FBO::build() {
    FBO::destroy();
    // Both looked up first: a missing one then leaves no frame buffer behind,
    // and the window bound.
    const Texture* depth = findAttachment(depthTexture);
    // A throw from the constructor skips this class's destructor, so a frame buffer generated
    // before the lookups would never be deleted.
    const Texture* color = findAttachment(colorTexture);
    GLuint frameBuffer = 0;
    glGenFramebuffersEXT(1, &frameBuffer);
    setID(frameBuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, frameBuffer);
    if (depth != nullptr) {
        attachTexture(*depth, GL_DEPTH_ATTACHMENT_EXT);
    }
    if (color != nullptr) {
        attachTexture(*color, GL_COLOR_ATTACHMENT0_EXT);
    }
    unbind();
}

void FBO::destroy() {
    GLuint frameBuffer = getID();
    if (frameBuffer != 0) {
        glDeleteFramebuffersEXT(1, &frameBuffer);
        // Back to 0, so that a second call, or the one at the start of the next build, does not
        // delete a stale name.
        setID(0);
    }
}

void FBO::bind() { glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, getID()); }

void FBO::unbind() { glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0); }

void FBO::attachTexture(const Texture& texture, GLenum attachment) {
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, attachment, GL_TEXTURE_2D, texture.getHandle(), 0);
}

bool FBO::isComplete() {
    return glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
}

}  // namespace nuvra::video
