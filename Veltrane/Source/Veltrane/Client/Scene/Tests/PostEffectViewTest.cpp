/*
 * Draws a fixed two-colour picture, sends it through PostEffectView or through the engine's
 * effects driven by hand, and compares the two results pixel by pixel. The bloom and desaturation
 * effects are static objects shared by the views and the helpers, so a value set through one
 * caller is seen by the next. They are made once the window stands and destroyed before it goes.
 * Which effects run is chosen through two settings in the StringManager, and frames that should
 * change nothing are checked by GL state and pixels taken before and after.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Scene/PostEffectManager.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/Tests/Support/WindowTest.h"
#include "Support/BuildPaths.h"
#include "Veltrane/Client/Scene/PostEffectView.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Singleton;
using veltrane::test::ScreenImage;

// What a frame's effects may change, read back with glGet.
struct FrameState {
    GLint program;
    GLint frameBuffer;
    std::array<GLint, 4> viewport;
    std::array<GLfloat, 16> projection;
    bool operator==(const FrameState& other) const {
        return program == other.program && frameBuffer == other.frameBuffer && viewport == other.viewport &&
               projection == other.projection;
    }
};

FrameState readFrameState() {
    // Zeroed first, because a glGet that fails leaves its target untouched and two snapshots must
    // still compare by defined values.
    FrameState state{};
    glGetIntegerv(GL_CURRENT_PROGRAM, &state.program);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &state.frameBuffer);
    // GL writes four integers here and sixteen floats below, so the array sizes in FrameState must
    // not shrink.
    glGetIntegerv(GL_VIEWPORT, state.viewport.data());
    glGetFloatv(GL_PROJECTION_MATRIX, state.projection.data());
    return state;
}

// The shared effects made as the world scene makes them, over a picture of a
// bright red square on dark grey that both effects change.
class PostEffectViewTest : public nuvra::video::test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The directory is registered before the effects are made, and both follow the base's
        // SetUp, which opens the window.
        Singleton<nuvra::video::ShaderManager>::getInstance().addDirectory(test::sourcePath("Data/Shaders/"));
        PostEffectView::createEffects();
    }
    void TearDown() override {
        // Runs while the window still stands. One test has already destroyed the effects by then,
        // so destroyEffects must bear a second call.
        PostEffectView::destroyEffects();
        WindowTest::TearDown();
    }
    static void setEffects(bool bloom, bool desaturation) {
        Singleton<nuvra::core::StringManager>::getInstance().set("vBloom", bloom);
        Singleton<nuvra::core::StringManager>::getInstance().set("vDesaturation", desaturation);
    }
    static void drawPicture() {
        glClearColor(0.2f, 0.2f, 0.2f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // glClear obeys the scissor box, so the second clear paints only the square from 220, 140
        // to 419, 339, counted from the lower left. The scissor is switched off again because it
        // would also clip later clears and draws.
        glEnable(GL_SCISSOR_TEST);
        glScissor(220, 140, 200, 200);
        glClearColor(1, 0.1f, 0.1f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    ScreenImage throughView(PostEffectView& view) {
        drawPicture();
        view.render();
        return readPixels();
    }
    // The engine's effects run by hand on the same picture, in the order given.
    ScreenImage byHand(bool bloomFirst, bool bloom, bool desaturation) {
        drawPicture();
        nuvra::scene::PostEffectManager& frame = Singleton<nuvra::scene::PostEffectManager>::getInstance();
        // The effects run between beginFrame and endFrame, and the pixels are read only after
        // endFrame.
        frame.beginFrame();
        // The same values that the first test expects of a view outside menu mode, so a difference
        // in the pixels comes from which effects ran and in what order.
        PostEffectView::getBloom()->setBrightness(0.6f);
        PostEffectView::getBloom()->setContrast(0.15f);
        // At most one of the two bloom branches runs; with bloom false the value of bloomFirst has
        // no effect.
        if (bloom && bloomFirst) {
            PostEffectView::getBloom()->render();
        }
        if (desaturation) {
            PostEffectView::getDesaturation()->render();
        }
        if (bloom && !bloomFirst) {
            PostEffectView::getBloom()->render();
        }
        frame.endFrame();
        return readPixels();
    }
    // Both images must have the same size, since the loops take their bounds from the first one
    // alone.
    static long differing(const ScreenImage& one, const ScreenImage& other) {
        long count = 0;
        for (int y = 0; y < one.getHeight(); ++y) {
            for (int x = 0; x < one.getWidth(); ++x) {
                count += one.at(x, y) == other.at(x, y) ? 0 : 1;
            }
        }
        return count;
    }
};

TEST_F(PostEffectViewTest, BothOnShowTheDesaturatedBloomAndEachModeTakesItsContrast) {
    setEffects(true, true);
    PostEffectView world(false);
    const ScreenImage shown = throughView(world);
    shown.savePNG(test::screenshotPath("PostEffectViewBloomDesaturated"));
    EXPECT_EQ(Singleton<nuvra::scene::PostEffectManager>::getInstance().getTexture(), "tDesaturationResult");
    // Read before byHand runs, which sets contrast and brightness on the same shared bloom and
    // would hide what the view had set.
    EXPECT_FLOAT_EQ(PostEffectView::getBloom()->getContrast(), 0.15f);
    EXPECT_FLOAT_EQ(PostEffectView::getBloom()->getBrightness(), 0.6f);
    EXPECT_EQ(differing(shown, byHand(true, true, true)), 0);
    // The reversed order and the bloom alone must each give another picture; otherwise the match
    // above would not prove that desaturation ran, and ran last.
    EXPECT_GT(differing(shown, byHand(false, true, true)), 0);
    EXPECT_GT(differing(shown, byHand(true, true, false)), 0);

    PostEffectView menu(true);
    EXPECT_TRUE(menu.isMenuMode());
    throughView(menu);
    EXPECT_FLOAT_EQ(PostEffectView::getBloom()->getContrast(), 0.015f);
    EXPECT_FLOAT_EQ(PostEffectView::getBloom()->getBrightness(), 0.6f);
}

TEST_F(PostEffectViewTest, FollowTheSettingsFromOneFrameToTheNext) {
    PostEffectView world(false);
    setEffects(true, true);
    throughView(world);
    // The same view object is used on, so the changed setting has to be picked up at render time
    // and not at construction.
    setEffects(false, true);
    EXPECT_EQ(differing(throughView(world), byHand(true, false, true)), 0);

    setEffects(false, false);
    drawPicture();
    const ScreenImage before = readPixels();
    // Taken after the picture is drawn and read back, so that only render stands between the two
    // snapshots.
    const FrameState state = readFrameState();
    world.render();
    EXPECT_EQ(readFrameState(), state);
    EXPECT_EQ(differing(readPixels(), before), 0);
}

TEST_F(PostEffectViewTest, BeforeAnyWorldSceneMadeTheEffectsAFrameDrawsNothing) {
    PostEffectView::destroyEffects();
    // Both settings are on, so the missing effects are the only reason left for drawing nothing.
    setEffects(true, true);
    PostEffectView menu(true);
    drawPicture();
    const ScreenImage before = readPixels();
    const FrameState state = readFrameState();
    menu.render();
    EXPECT_EQ(readFrameState(), state);
    EXPECT_EQ(differing(readPixels(), before), 0);
}

}  // namespace
}  // namespace veltrane::client::scene
