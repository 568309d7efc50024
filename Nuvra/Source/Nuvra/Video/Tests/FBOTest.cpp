/*
 * Checks that an FBO sends drawing into the textures it names, and that it survives mode changes,
 * rebuilding and missing textures. It finds its textures by name in the TextureManager while it is
 * being built, so the tests add those first. Binding is global OpenGL state: attachment and
 * completeness checks concern whatever frame buffer is bound, and each test comes back to the
 * window, which is frame buffer 0.
 */
#include <GL/glew.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "Nuvra/Video/FBO.h"
#include "Nuvra/Video/FBOManager.h"
#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/Tests/Support/WindowTest.h"
#include "Nuvra/Video/Texture.h"
#include "Nuvra/Video/TextureManager.h"

namespace nuvra::video::test {
namespace {

using core::Color;
using core::Singleton;
using core::Vector;
using ::testing::EndsWith;

GLint boundFrameBuffer() {
    GLint frameBuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &frameBuffer);
    return frameBuffer;
}

// The texture object at the attachment of the bound frame buffer.
GLint attachedTexture(GLenum attachment) {
    GLint texture = 0;
    glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, attachment,
                                             GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &texture);
    return texture;
}

class FBOTest : public WindowTest {
protected:
    TextureManager& textures() { return Singleton<TextureManager>::getInstance(); }
    FBOManager& frameBuffers() { return Singleton<FBOManager>::getInstance(); }
    Renderer& renderer() { return Singleton<Renderer>::getInstance(); }

    // Clears the frame buffer to green, then draws its texture on the black window.
    veltrane::test::ScreenImage renderGreenThrough(FBO& frameBuffer, bool& completeWhileBound) {
        frameBuffer.bind();
        // Has to be asked before unbind(), as isComplete() is static and looks at the bound frame
        // buffer.
        completeWhileBound = FBO::isComplete();
        renderer().setClearColor(Color(0, 1, 0, 1));
        renderer().clear(GL_COLOR_BUFFER_BIT);
        FBO::unbind();
        // Back to black before the window is cleared; otherwise the window would be green too and
        // the pixel count would prove nothing.
        renderer().setClearColor(Color(0, 0, 0, 1));
        display().clear();
        // White, because the current colour may tint the texture as it is drawn.
        renderer().setColor(Color(1, 1, 1, 1));
        renderer().drawTexture(textures().get("tTarget"), Vector(200, 200), Vector(64, 64));
        return readPixels();
    }
};

TEST_F(FBOTest, DrawingGoesIntoTheNamedTextureBeforeAndAfterAModeChange) {
    textures().add("tTarget", new Texture("tTarget", Vector(64, 64), Texture::RGBA, Texture::LINEAR));
    // The pointer is kept for use after the reset: a mode change builds this same object again and
    // does not replace it.
    auto* frameBuffer = new FBO("fboTarget", "tTarget", "");
    frameBuffers().add("fboTarget", frameBuffer);
    EXPECT_NE(frameBuffer->getID(), 0u);
    EXPECT_EQ(boundFrameBuffer(), 0);

    bool complete = false;
    veltrane::test::ScreenImage frame = renderGreenThrough(*frameBuffer, complete);
    EXPECT_TRUE(complete);
    EXPECT_EQ(frame.at(210, 210), GREEN);
    // 64 * 64 = 4096 pixels, the drawn texture and nothing around it.
    EXPECT_EQ(frame.count(GREEN), 64 * 64);
    saveScreenshot("FrameBufferTexture");

    display().resetMode();
    frameBuffer->bind();
    // The reset makes the texture anew, so its handle may have changed. The frame buffer has to be
    // built after it to attach the present one.
    EXPECT_EQ(attachedTexture(GL_COLOR_ATTACHMENT0_EXT),
              static_cast<GLint>(textures().get("tTarget").getHandle()));
    FBO::unbind();
    // Cleared so that the result of the first round cannot pass for the second.
    complete = false;
    frame = renderGreenThrough(*frameBuffer, complete);
    EXPECT_TRUE(complete);
    EXPECT_EQ(frame.at(210, 210), GREEN);
    EXPECT_EQ(frame.count(GREEN), 64 * 64);
    EXPECT_EQ(countLogLines("Warning"), 0);
}

TEST_F(FBOTest, AttachesTheDepthTextureBesideTheColourAndReplacesItsFrameBufferOnEveryBuild) {
    textures().add("tColor", new Texture("tColor", Vector(32, 32), Texture::RGBA, Texture::NEAREST));
    textures().add("tDepth", new Texture("tDepth", Vector(32, 32), Texture::DEPTH, Texture::NEAREST));
    FBO frameBuffer("fboShadow", "tColor", "tDepth");
    frameBuffer.bind();
    EXPECT_EQ(boundFrameBuffer(), static_cast<GLint>(frameBuffer.getID()));
    EXPECT_EQ(attachedTexture(GL_COLOR_ATTACHMENT0_EXT),
              static_cast<GLint>(textures().get("tColor").getHandle()));
    EXPECT_EQ(attachedTexture(GL_DEPTH_ATTACHMENT_EXT),
              static_cast<GLint>(textures().get("tDepth").getHandle()));
    EXPECT_TRUE(FBO::isComplete());
    FBO::unbind();

    const GLuint first = frameBuffer.getID();
    // Built again without a destroy() in between, so build() itself has to release the old frame
    // buffer.
    frameBuffer.build();
    EXPECT_NE(frameBuffer.getID(), 0u);
    // The old name is gone unless OpenGL handed it out again.
    if (first != frameBuffer.getID()) {
        EXPECT_FALSE(glIsFramebufferEXT(first));
    }
    const GLuint second = frameBuffer.getID();
    frameBuffer.destroy();
    // The second call finds the ID already 0 and must do no harm.
    frameBuffer.destroy();
    EXPECT_EQ(frameBuffer.getID(), 0u);
    EXPECT_FALSE(glIsFramebufferEXT(second));

    // The window has no texture attachments: OpenGL refuses, and nothing changes.
    FBO::attachTexture(textures().get("tColor"), GL_COLOR_ATTACHMENT0_EXT);
    // Reading the error also clears it, so it is not left over for later checks.
    EXPECT_NE(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(boundFrameBuffer(), 0);
}

TEST_F(FBOTest, AFrameBufferWithoutTexturesIsIncompleteAndAMissingTextureIsAnError) {
    FBO empty("fboFrame", "", "");
    // The object is created even with nothing to attach; OpenGL only counts it as incomplete.
    EXPECT_NE(empty.getID(), 0u);
    empty.bind();
    EXPECT_FALSE(FBO::isComplete());
    FBO::unbind();

    EXPECT_THAT(failureOf([] { FBO missing("fboMissing", "tMissing", ""); }),
                EndsWith(": Error: \"tMissing\" does not exist."));
    // Nothing is left bound, so drawing still reaches the window.
    EXPECT_EQ(boundFrameBuffer(), 0);
    // Here the colour texture exists and the depth texture does not, so the build fails halfway,
    // and the window must be bound again all the same.
    EXPECT_THAT(failureOf([&] {
                    textures().add("tTarget",
                                   new Texture("tTarget", Vector(8, 8), Texture::RGBA, Texture::LINEAR));
                    FBO depthMissing("fboMissing", "tTarget", "tNoDepth");
                }),
                EndsWith(": Error: \"tNoDepth\" does not exist."));
    EXPECT_EQ(boundFrameBuffer(), 0);
}

}  // namespace
}  // namespace nuvra::video::test
