/*
 * Exercises the chain of full-window effects: beginFrame captures the window into a texture and
 * redirects drawing off screen, an effect draws from the current texture into its own and names
 * that one current, and endFrame shows the current texture in the window. The tests check what
 * passes between these steps by reading textures and window pixels back. The effects share the
 * manager's current texture, so they must be rendered between beginFrame and endFrame, and their
 * order matters. Errors for missing frame buffers, textures and shaders are checked along with the
 * state they leave.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Nuvra/Core/Color.h"
#include "Nuvra/Scene/Bloom.h"
#include "Nuvra/Scene/Desaturation.h"
#include "Nuvra/Scene/OrthographicCamera.h"
#include "Nuvra/Scene/PostEffectManager.h"
#include "Nuvra/Scene/Tests/EntityWindowTest.h"
#include "Nuvra/Video/FBO.h"
#include "Nuvra/Video/FBOManager.h"
#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/TextureManager.h"

namespace nuvra::scene::test {
namespace {

using core::Color;
using core::Singleton;
using core::Vector;
using veltrane::test::Pixel;
using veltrane::test::ScreenImage;
using video::test::BLACK;
using video::test::GREEN;
using video::test::RED;
using video::test::WHITE;

// Level 0 of a texture, texel row 0 (the window's bottom row) first.
struct Texels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;

    // The texels lie row by row with four bytes each, of which the alpha is left out. In an 800
    // wide texture (1, 2) starts at byte (2 * 800 + 1) * 4 = 6404. The coordinates are not checked
    // and must lie inside the texture.
    Pixel at(int x, int y) const {
        const std::size_t first = (static_cast<std::size_t>(y) * width + x) * 4;
        return {bytes[first], bytes[first + 1], bytes[first + 2]};
    }
    // The rectangle of the texels whose colour is not black: left, bottom, right, top, inclusive.
    std::array<int, 4> litBounds() const {
        // The bounds start inside out, so the first lit texel sets all four. A wholly black
        // texture returns them unchanged, and a first element of INT_MAX therefore means that
        // nothing is lit.
        std::array<int, 4> bounds{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (at(x, y) != BLACK) {
                    bounds = {std::min(bounds[0], x), std::min(bounds[1], y), std::max(bounds[2], x),
                              std::max(bounds[3], y)};
                }
            }
        }
        return bounds;
    }
};

// Read without disturbing the textures' bind cache: the unit's binding is put back.
Texels readTexture(const std::string& name) {
    const GLuint handle = Singleton<video::TextureManager>::getInstance().get(name).getHandle();
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, handle);
    Texels texels;
    // The size is asked of GL and not taken from the display, so that the tests can check it after
    // a mode change.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &texels.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &texels.height);
    // The buffer must have its full size before glGetTexImage writes into it; 800 x 600 texels
    // take 1,920,000 bytes.
    texels.bytes.resize(static_cast<std::size_t>(texels.width) * texels.height * 4);
    // Packs the rows without padding, as at() expects. The setting stays in force after the call.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.bytes.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return texels;
}

// Compares the channels one by one with some slack, since shader arithmetic may round differently
// from one driver to another.
void expectNear(const Pixel& actual, const Pixel& expected, int tolerance) {
    EXPECT_NEAR(actual.red, expected.red, tolerance);
    EXPECT_NEAR(actual.green, expected.green, tolerance);
    EXPECT_NEAR(actual.blue, expected.blue, tolerance);
}

// The effects' window at 800 x 600 in the screen projection, with the shaders of the game's data.
class PostEffectTest : public EntityWindowTest {
protected:
    void SetUp() override {
        EntityWindowTest::SetUp();
        changeMode("800x600x0");
        addGameShaders();
    }

    void changeMode(const std::string& mode) {
        display().setMode(mode);
        // Mesa's software driver takes the window's new size at the next swap.
        display().swapBuffers();
        drainEvents();
        // No camera is current after a mode change, so a test that needs one sets it afterwards.
        Camera::setCurrent(nullptr);
    }

    PostEffectManager& effects() { return Singleton<PostEffectManager>::getInstance(); }

    // The window black, with the rectangle (from its lower-left corner, in pixels) in the colour.
    static void paintFrame(const Color& background, const Color& color, int x, int y, int width, int height) {
        video::Renderer& renderer = Singleton<video::Renderer>::getInstance();
        renderer.setClearColor(background);
        // This clear has to come before the scissor test goes on, or it would reach just the
        // rectangle and not the whole window.
        renderer.clear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, width, height);
        renderer.setClearColor(color);
        renderer.clear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        // Puts the clear colour back to black, which later clears in the tests count on.
        renderer.setClearColor(Color(0, 0, 0, 1));
    }
    // The background already fills the window; the empty scissor rectangle makes the second clear
    // touch nothing.
    static void paintFrame(const Color& color) { paintFrame(color, color, 0, 0, 0, 0); }

    // Registers the display-sized "tGreen" and fills it, inside the chain, as an effect would.
    static void fillGreenTarget() {
        Singleton<video::TextureManager>::getInstance().add(
            "tGreen", new video::Texture("tGreen", true, video::Texture::RGBA, video::Texture::LINEAR));
        // Attaching works on the frame buffer that is bound, so this must run after beginFrame and
        // before endFrame. The clear below then fills the texture and not the window.
        video::FBO::attachTexture(Singleton<video::TextureManager>::getInstance().get("tGreen"),
                                  GL_COLOR_ATTACHMENT0_EXT);
        video::Renderer& renderer = Singleton<video::Renderer>::getInstance();
        renderer.setClearColor(Color(0, 1, 0, 1));
        renderer.clear(GL_COLOR_BUFFER_BIT);
        renderer.setClearColor(Color(0, 0, 0, 1));
    }

    static GLint boundFrameBuffer() {
        // Starts at -1 because 0 is a real answer: the window's own buffer.
        GLint binding = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &binding);
        return binding;
    }
};

TEST_F(PostEffectTest, TheGameShadersBuildWithoutRemarks) {
    for (const char* name : {"glsHorizontalBlur7", "glsVerticalBlur7", "glsScreenBlend", "glsDesaturation",
                             "glsSequence", "glsSimpleEmitter", "glsAnimatedEmitter"}) {
        EXPECT_NE(programOf(name), 0) << name;
        GLint linked = GL_FALSE;
        glGetObjectParameterivARB(Singleton<video::ShaderManager>::getInstance().get(name).getProgram(),
                                  GL_OBJECT_LINK_STATUS_ARB, &linked);
        EXPECT_EQ(linked, GL_TRUE) << name;
    }
    // A shader can link and still draw remarks from the driver, so the log is searched as well.
    EXPECT_EQ(countLogLines("Build output"), 0);
}

TEST_F(PostEffectTest, TheChainCapturesTheFrameDrawsOffScreenAndShowsTheCurrentTexture) {
    OrthographicCamera camera(-400, 400, -300, 300, -10, 10);
    Camera::setCurrent(&camera);
    // Kept from before beginFrame, which replaces the projection, to check that endFrame brings it
    // back.
    const std::array<double, 16> cameraProjection = readMatrix(GL_PROJECTION_MATRIX);

    effects().beginFrame();
    EXPECT_EQ(effects().getTexture(), "tFrame");
    EXPECT_EQ(effects().getFBOName(), "fboFrame");
    const Texels frame = readTexture("tFrame");
    EXPECT_EQ(frame.width, 800);
    EXPECT_EQ(frame.height, 600);
    EXPECT_EQ(boundFrameBuffer(),
              static_cast<GLint>(Singleton<video::FBOManager>::getInstance().get("fboFrame").getID()));
    // Inside the chain one unit is one pixel, counted from the lower-left corner, and the
    // model-view matrix is the identity.
    expectMatrix(readMatrix(GL_PROJECTION_MATRIX),
                 matrixOf(GL_PROJECTION, [] { glOrtho(0, 800, 0, 600, -1, 1); }));
    expectMatrix(readMatrix(GL_MODELVIEW_MATRIX), IDENTITY);

    fillGreenTarget();
    effects().setTexture("tGreen");
    effects().endFrame();
    // Nothing green was painted in the window itself, so a full count shows that endFrame drew the
    // current texture over all of it.
    EXPECT_EQ(readPixels().count(GREEN), 800L * 600);
    EXPECT_EQ(boundFrameBuffer(), 0);
    expectMatrix(readMatrix(GL_PROJECTION_MATRIX), cameraProjection);

    // The next frame starts again from its own capture.
    effects().beginFrame();
    EXPECT_EQ(effects().getTexture(), "tFrame");
    effects().endFrame();
}

TEST_F(PostEffectTest, AFrameAfterTheCurrentCameraWentEndsInTheScreenProjection) {
    // A scene deleted while its camera is current, as when its render was left midway.
    auto sceneCamera = std::make_unique<OrthographicCamera>(-400, 400, -300, 300, -10, 10);
    Camera::setCurrent(sceneCamera.get());
    // The camera is destroyed while it is still the current one, so endFrame has none to return
    // to.
    sceneCamera.reset();

    effects().beginFrame();
    fillGreenTarget();
    effects().setTexture("tGreen");
    effects().endFrame();
    EXPECT_EQ(readPixels().count(GREEN), 800L * 600);
    // With no camera left, the display's screen projection takes its place.
    expectMatrix(readMatrix(GL_PROJECTION_MATRIX),
                 matrixOf(GL_PROJECTION, [this] { display().setScreenProjection(); }));
}

TEST_F(PostEffectTest, ACaptureShownAtOnceLeavesTheFrameAsItWas) {
    // Red in the top-left quarter: the capture keeps the window's rows the right way up.
    paintFrame(Color(0, 0, 0, 1), Color(1, 0, 0, 1), 0, 300, 400, 300);
    effects().beginFrame();
    effects().endFrame();
    const ScreenImage window = readPixels();
    // The scissor rectangle counts y from the bottom, 300 to 600, while the pixels read back count
    // from the top, so the same quarter starts at (0, 0) here.
    EXPECT_EQ(window.count(RED, 0, 0, 400, 300), 400L * 300);
    EXPECT_EQ(window.count(BLACK), 800L * 600 - 400L * 300);
}

TEST_F(PostEffectTest, AfterAModeChangeTheChainCoversTheNewWindow) {
    // A whole frame at the old size comes first, so that the capture has an 800 x 600 texture to
    // outgrow.
    effects().beginFrame();
    effects().endFrame();
    changeMode("640x480x0");
    paintFrame(Color(1, 0, 0, 1));
    effects().beginFrame();
    const Texels frame = readTexture("tFrame");
    EXPECT_EQ(frame.width, 640);
    EXPECT_EQ(frame.height, 480);
    // The last texel of the last row shows that the capture fills the new size right to its
    // corner.
    EXPECT_EQ(frame.at(639, 479), RED);
    fillGreenTarget();
    effects().setTexture("tGreen");
    effects().endFrame();
    EXPECT_EQ(readPixels().count(GREEN), 640L * 480);
}

TEST_F(PostEffectTest, AMissingFrameBufferStopsTheChainBeforeItStarts) {
    // Called for its effect alone: the manager has to exist before its frame buffer is taken away.
    effects();
    Singleton<video::FBOManager>::getInstance().remove("fboFrame");
    expectMissing([this] { effects().beginFrame(); }, "fboFrame");
    // The failed lookup comes before any binding, so drawing still goes to the window.
    EXPECT_EQ(boundFrameBuffer(), 0);
}

TEST_F(PostEffectTest, TheBloomReducesTheFrameIntoTheCentreOfItsSmallTexture) {
    Bloom bloom;
    EXPECT_FLOAT_EQ(bloom.getScale(), 0.25f);
    paintFrame(Color(1, 1, 1, 1));
    effects().beginFrame();
    bloom.render();
    // The blur steps are one texel of the full-size texture, whatever the bloom's scale.
    EXPECT_FLOAT_EQ(uniformOf("glsHorizontalBlur7", "dX")[0], 1.0f / 800);
    EXPECT_FLOAT_EQ(uniformOf("glsVerticalBlur7", "dY")[0], 1.0f / 600);
    // A quarter of 800 x 600 is 200 x 150. Centred, it starts at (800 - 200) / 2 = 300 and (600 -
    // 150) / 2 = 225, and the inclusive ends are 499 and 374.
    EXPECT_EQ(readTexture("tBloomSmall").litBounds(), (std::array<int, 4>{300, 225, 499, 374}));

    bloom.setScale(0.5f);
    // The second render in the same frame takes the first one's result as its input, which is as
    // white as the capture. Half the size is 400 x 300, hence the bounds from (200, 150) to (599,
    // 449) below.
    bloom.render();
    EXPECT_EQ(effects().getTexture(), "tBloomResult");
    effects().endFrame();
    EXPECT_EQ(readTexture("tBloomSmall").litBounds(), (std::array<int, 4>{200, 150, 599, 449}));
    // White screened over white stays white.
    EXPECT_EQ(readPixels().count(WHITE), 800L * 600);
}

TEST_F(PostEffectTest, TheBloomGlowsAroundABrightSquare) {
    Bloom bloom;
    bloom.setBrightness(1);
    bloom.setContrast(0);
    paintFrame(Color(0, 0, 0, 1), Color(1, 1, 1, 1), 380, 280, 40, 40);
    effects().beginFrame();
    bloom.render();
    EXPECT_EQ(effects().getTexture(), "tBloomResult");
    const Texels result = readTexture("tBloomResult");
    EXPECT_EQ(result.at(400, 300), WHITE);
    // The square covers 380 to 419 across and 280 to 319 up. These points lie four texels outside
    // its four edges, where the frame was black, so light there comes from the blur.
    for (const auto& [x, y] :
         {std::pair{423, 300}, std::pair{376, 300}, std::pair{400, 323}, std::pair{400, 276}}) {
        EXPECT_GT(result.at(x, y).red, 0) << x << ", " << y;
    }
    EXPECT_EQ(result.at(5, 5), BLACK);
    effects().endFrame();
    saveScreenshot("BloomAroundAWhiteSquare");
}

TEST_F(PostEffectTest, TheDesaturationMovesTheColourTowardsItsGrey) {
    Desaturation desaturation;
    paintFrame(Color(1, 0, 0, 1));
    effects().beginFrame();
    desaturation.render();
    EXPECT_EQ(effects().getTexture(), "tDesaturationResult");
    // Red falls from 255 to 196 while green and blue rise equally to 25: the colour goes part of
    // the way to grey and keeps its hue.
    expectNear(readTexture("tDesaturationResult").at(400, 300), Pixel{196, 25, 25}, 2);
    effects().endFrame();
    const ScreenImage window = readPixels();
    // Two opposite corners show that the result covers the whole window.
    expectNear(window.at(0, 0), Pixel{196, 25, 25}, 2);
    expectNear(window.at(799, 599), Pixel{196, 25, 25}, 2);
    saveScreenshot("DesaturatedRedFrame");
}

TEST_F(PostEffectTest, TheDesaturationWorksOnTheBloomWhenTheBloomRunsFirst) {
    Bloom bloom;
    bloom.setBrightness(1);
    bloom.setContrast(0);
    Desaturation desaturation;
    paintFrame(Color(0, 0, 0, 1), Color(0, 0, 1, 1), 380, 280, 40, 40);
    effects().beginFrame();
    bloom.render();
    // The desaturation reads the texture that the bloom has just made current; in the other order
    // it would work on the bare capture.
    desaturation.render();
    const Texels result = readTexture("tDesaturationResult");
    // The glow beside the square exists only in the bloom's result, not in the capture.
    EXPECT_GT(result.at(423, 300).blue, 0);
    // The square and its glow are blue, so red at this point can come only from the desaturation.
    EXPECT_GT(result.at(423, 300).red, 0);
    EXPECT_EQ(result.at(5, 5), BLACK);
    effects().endFrame();
}

TEST_F(PostEffectTest, DeletingADesaturationTakesItsTextureAway) {
    // Both objects use one texture registered under a fixed name, so deleting either takes it from
    // the other.
    auto first = std::make_unique<Desaturation>();
    Desaturation second;
    first.reset();
    // find answers a missing name with null, whereas the render below fails with an error that
    // names the texture.
    EXPECT_EQ(Singleton<video::TextureManager>::getInstance().find("tDesaturationResult"), nullptr);
    effects().beginFrame();
    expectMissing([&] { second.render(); }, "tDesaturationResult");
    effects().endFrame();
}

TEST_F(PostEffectTest, AMissingShaderStopsTheBloomBeforeItDraws) {
    Bloom bloom;
    Singleton<video::ShaderManager>::getInstance().remove("glsScreenBlend");
    effects().beginFrame();
    expectMissing([&] { bloom.render(); }, "glsScreenBlend");
    // The chain still points at the capture, so endFrame can show the frame without the bloom.
    EXPECT_EQ(effects().getTexture(), "tFrame");
    // INT_MAX means that no texel is lit: the missing shader is noticed before even the first
    // reducing pass.
    EXPECT_EQ(readTexture("tBloomSmall").litBounds()[0], INT_MAX);
    effects().endFrame();
}

// Bloom and desaturation together over a small scene of coloured squares, for a person to look at.
TEST_F(PostEffectTest, BloomAndDesaturationTogetherOverColouredSquares) {
    Bloom bloom;
    bloom.setContrast(0.015f);
    Desaturation desaturation;
    video::Renderer& renderer = Singleton<video::Renderer>::getInstance();
    // Clears the whole window while the scissor test is still off; the squares are then cleared in
    // one by one.
    renderer.clear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    const Color colors[] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 1, 1, 1)};
    for (int square = 0; square < 4; ++square) {
        // The left edges are 100, 260, 420 and 580, so gaps of 80 pixels leave room for the glow,
        // and the last square ends at 660 of 800.
        glScissor(100 + square * 160, 250, 80, 80);
        renderer.setClearColor(colors[square]);
        renderer.clear(GL_COLOR_BUFFER_BIT);
    }
    // Left on, the scissor test would clip the chain's full-window drawing to the last square.
    glDisable(GL_SCISSOR_TEST);
    renderer.setClearColor(Color(0, 0, 0, 1));
    effects().beginFrame();
    bloom.render();
    desaturation.render();
    effects().endFrame();
    const ScreenImage window = readPixels();
    saveScreenshot("BloomAndDesaturationOverSquares");
    // The red square is neither pure red any more nor grey.
    const Pixel red = window.at(140, 290);
    // The first square covers rows 250 to 329 from the bottom, which are 270 to 349 from the top,
    // so (140, 290) lies well inside it.
    EXPECT_GT(red.red, red.green);
    EXPECT_GT(red.green, 0);
}

}  // namespace
}  // namespace nuvra::scene::test
