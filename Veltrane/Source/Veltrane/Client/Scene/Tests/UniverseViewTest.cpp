/*
 * Feeds the animated sky hand-picked amounts of time and checks both the numbers it keeps and the
 * pixels it paints. Drift is read back from the shader's uniforms, bolts from the view's own list,
 * and the painted lightning from the texels of tMenuLightning. An update ages the bolts and spawns
 * at most one; a render then draws the live ones into that texture, so updates have to come first.
 * The random source is shared, so a test that needs a repeatable run seeds it before the view's
 * first update.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "MenuBackdropFixture.h"
#include "Nuvra/Core/Random.h"
#include "Nuvra/Scene/PerspectiveCamera.h"
#include "Nuvra/Scene/ScopedCamera.h"
#include "Nuvra/Video/FBOManager.h"
#include "Nuvra/Video/TextureManager.h"
#include "Veltrane/Client/Scene/UniverseView.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::getRandomInteger;
using nuvra::core::Singleton;
using nuvra::core::Vector;
using Lightning = UniverseView::Lightning;

class UniverseViewTest : public MenuBackdropFixture {
protected:
    // The offsets as the sky's shader gets them.
    struct Offsets {
        float star0;
        float nebula0;
        float nebula1;
        float star1;
    };
    // Uniform values stay in the program object after the material ends, so one begin and end pass
    // is enough to read the offsets without drawing anything.
    static Offsets offsetsOf(UniverseView& universe) {
        universe.getModel().beginMaterial();
        universe.getModel().endMaterial();
        return {floatUniform("glsUniverse", "starOffset0"), floatUniform("glsUniverse", "nebulaOffset0"),
                floatUniform("glsUniverse", "nebulaOffset1"), floatUniform("glsUniverse", "starOffset1")};
    }
    // A new view's first bolt after that much time since it came.
    static const Lightning& boltAfter(UniverseView& universe, unsigned int elapsed) {
        // The zero step spawns the bolt without ageing it, so its age after the next call is
        // exactly elapsed. The reference points into the view's list, and front is still that
        // first bolt only while elapsed is shorter than its duration.
        universe.update(0);
        universe.update(elapsed);
        return universe.getLightnings().front();
    }
};

// The expected values follow from a start and a period in ms for each layer: star0 from 0 over
// 560000, nebula0 from 0 over 480000, nebula1 from 0.5 over 400000, star1 from 0.5 over 320000.
// After 320000 ms nebula1 stands at 0.5 + 0.8 = 1.3 and wraps to 0.3, while star1 reaches 1.5 and
// wraps to 0.5.
TEST_F(UniverseViewTest, TheFourLayersDriftAtTheirOwnRatesAndWrapOncePastOne) {
    struct Case {
        unsigned int elapsed;
        Offsets expected;
    };
    // 160000 ms land the last on 1, which stays; 320000 ms carry it past 1.
    for (const Case& step :
         {Case{40000, {0.0714286f, 0.0833333f, 0.6f, 0.625f}}, Case{160000, {0.285714f, 0.333333f, 0.9f, 1}},
          Case{320000, {0.571429f, 0.666667f, 0.3f, 0.5f}}}) {
        SCOPED_TRACE(step.elapsed);
        UniverseView universe;
        universe.update(step.elapsed);
        const Offsets shown = offsetsOf(universe);
        EXPECT_NEAR(shown.star0, step.expected.star0, 1e-5);
        EXPECT_NEAR(shown.nebula0, step.expected.nebula0, 1e-5);
        EXPECT_NEAR(shown.nebula1, step.expected.nebula1, 1e-5);
        EXPECT_NEAR(shown.star1, step.expected.star1, 1e-5);
    }
    UniverseView universe;
    EXPECT_TRUE(universe.isUpdateEnabled());
    EXPECT_EQ(universe.getModel().getModelName(), "mdlUniverse");
    // Texture 2 of the sky is the picture that render fills with the bolts.
    EXPECT_EQ(universe.getModel().getTexture(2), "tMenuLightning");
    EXPECT_EQ(universe.getModel().getDirection(), Vector(0, 0, -1));
    EXPECT_EQ(universe.getModel().getSide(), Vector(-1, 0, 0));
    EXPECT_EQ(universe.getModel().getUp(), Vector(0, 1, 0));
}

TEST_F(UniverseViewTest, TheFirstUpdateSpawnsABoltFromTheSeedAndTheNextComesLater) {
    nuvra::core::seedRandom(1234);
    UniverseView universe;
    universe.update(0);
    ASSERT_EQ(universe.getLightnings().size(), 1u);
    const Lightning bolt = universe.getLightnings().front();
    const unsigned int timer = universe.getLightningTimer();

    // The same seed draws the same numbers in that order.
    nuvra::core::seedRandom(1234);
    // Every draw moves the shared sequence on, so these checks mirror the spawn draw for draw. A
    // draw added, dropped or swapped in the view shifts the values that follow it.
    EXPECT_FLOAT_EQ(bolt.intensity, getRandomInteger(15) * 0.01f + 0.75f);
    EXPECT_EQ(bolt.duration, 750 + getRandomInteger(500));
    EXPECT_EQ(bolt.remaining, bolt.duration);
    EXPECT_EQ(bolt.size, static_cast<float>(100 + getRandomInteger(300)));
    // Drawn on its own line because y comes before x in the sequence, while the Vector below takes
    // x first.
    const auto y = static_cast<float>(getRandomInteger(1024));
    EXPECT_EQ(bolt.position, Vector(static_cast<float>(getRandomInteger(2048)), y, 0, 1));
    EXPECT_EQ(bolt.angle, static_cast<float>(getRandomInteger(360)));
    EXPECT_EQ(bolt.texture, "tLightning" + std::to_string(getRandomInteger(4)));
    EXPECT_EQ(bolt.alpha, 0);
    EXPECT_EQ(timer, 50 + getRandomInteger(400));

    // One millisecond short of the wait nothing spawns, and the next one brings the second bolt.
    // The first is still alive then, since the wait is at most 450 ms and a bolt lasts at least
    // 750 ms.
    universe.update(timer - 1);
    EXPECT_EQ(universe.getLightnings().size(), 1u);
    EXPECT_EQ(universe.getLightningTimer(), 1u);
    universe.update(1);
    EXPECT_EQ(universe.getLightnings().size(), 2u);
    EXPECT_GE(universe.getLightningTimer(), 50u);
    EXPECT_LE(universe.getLightningTimer(), 450u);

    // Ten minutes at once: the old bolts are gone and exactly one new one has come.
    universe.update(600000);
    ASSERT_EQ(universe.getLightnings().size(), 1u);
    // A full remaining time shows that an update does not age the bolt it spawns itself.
    EXPECT_EQ(universe.getLightnings().front().remaining, universe.getLightnings().front().duration);
    EXPECT_GE(universe.getLightningTimer(), 50u);
    EXPECT_LE(universe.getLightningTimer(), 450u);
}

TEST_F(UniverseViewTest, ABoltFadesInOverItsFirstTenthAndOutByItsEndAndGoesWhenItsTimeIsUp) {
    struct Case {
        double share;
        // Of its intensity, as a function of the share of its life gone by.
        double alpha;
    };
    // The rise takes the first tenth and the fall the other nine: 0.05 / 0.1 = 0.5, (1 - 0.55) /
    // 0.9 = 0.5 and (1 - 0.91) / 0.9 = 0.1.
    for (const Case& step : {Case{0.05, 0.5}, Case{0.1, 1}, Case{0.55, 0.5}, Case{0.91, 0.1}}) {
        SCOPED_TRACE(step.share);
        nuvra::core::seedRandom(99);
        UniverseView universe;
        universe.update(0);
        const unsigned int duration = universe.getLightnings().front().duration;
        const auto elapsed = static_cast<unsigned int>(std::lround(step.share * duration));
        const Lightning& bolt = boltAfter(universe, elapsed);
        // Time passes in whole milliseconds, so the share is worked out again from the rounded
        // value. With 750 ms, rounding moves it by up to 0.00067, which the steep rise turns into
        // 0.0067, still within the 0.01 allowed below.
        const double gone = static_cast<double>(elapsed) / duration;
        const double expected = gone <= 0.1 ? gone / 0.1 : (1 - gone) / 0.9;
        EXPECT_NEAR(expected, step.alpha, 0.01);
        EXPECT_NEAR(bolt.alpha, bolt.intensity * expected, 1e-5);
    }

    // As much time as it has left takes it away in that update.
    UniverseView universe;
    universe.update(0);
    const unsigned int remaining = universe.getLightnings().front().remaining;
    // A life of at least 750 ms outlasts the wait for the next bolt, so this update also spawns
    // the successor. The one bolt left is the new one, with its full time and no alpha yet.
    universe.update(remaining);
    ASSERT_EQ(universe.getLightnings().size(), 1u);
    EXPECT_EQ(universe.getLightnings().front().remaining, universe.getLightnings().front().duration);
    EXPECT_EQ(universe.getLightnings().front().alpha, 0);
}

TEST_F(UniverseViewTest, PaintsTheLiveBoltsIntoItsTextureAndLeavesTheWindowAsItFoundIt) {
    nuvra::scene::PerspectiveCamera camera(-2.0f / 3, 2.0f / 3, -0.5f, 0.5f, 1, 4);
    camera.setPosition(Vector(0, 0, 2));
    const nuvra::scene::ScopedCamera filming(&camera);
    UniverseView universe;
    universe.update(0);
    // Small steps are needed to gather several bolts, because a single update of 1200 ms would
    // spawn just one.
    for (int frame = 0; frame < 12; ++frame) {
        universe.update(100);
    }
    ASSERT_GT(universe.getLightnings().size(), 2u);
    // Colour, clear colour and viewport all start away from the values expected after the render,
    // so the checks below fail if the render leaves one of them untouched.
    glColor4f(1, 0, 0, 0.5f);
    glClearColor(0.5f, 0.5f, 0, 1);
    glViewport(0, 0, 10, 10);
    universe.render();

    const nuvra::video::Texture& target =
        Singleton<nuvra::video::TextureManager>::getInstance().get("tMenuLightning");
    EXPECT_EQ(target.getSize(), Vector(2048, 1024, 0, 1));
    EXPECT_EQ(target.getFormat(), nuvra::video::Texture::RGBA);
    ASSERT_EQ(getLevelParameter(target.getHandle(), 0, GL_TEXTURE_WIDTH), 2048);
    ASSERT_EQ(getLevelParameter(target.getHandle(), 0, GL_TEXTURE_HEIGHT), 1024);
    const std::vector<std::uint8_t> texels = getTexels(target.getHandle());
    // Every bolt's square holds light; outside all of them every texel is clear.
    std::vector<long> litInBolt(universe.getLightnings().size(), 0);
    long litElsewhere = 0;
    for (int y = 0; y < 1024; y += 4) {
        for (int x = 0; x < 2048; x += 4) {
            // Four bytes for each texel in rows of 2048; taking every fourth texel each way gives
            // 512 by 256 samples.
            const std::size_t at = (static_cast<std::size_t>(y) * 2048 + x) * 4;
            const bool lit = texels[at] + texels[at + 1] + texels[at + 2] + texels[at + 3] > 0;
            bool inside = false;
            std::size_t index = 0;
            for (const Lightning& bolt : universe.getLightnings()) {
                // The square turned any way lies within its corners' circle.
                const float reach = bolt.size * 1.4143f;
                if (std::hypot(x - bolt.position.getX(), y - bolt.position.getY()) <= reach) {
                    inside = true;
                    litInBolt[index] += lit ? 1 : 0;
                }
                // Counts along with the list so that litInBolt keeps its order. A texel within
                // reach of two bolts counts for both.
                ++index;
            }
            litElsewhere += !inside && lit ? 1 : 0;
        }
    }
    EXPECT_EQ(litElsewhere, 0);
    for (long lit : litInBolt) {
        EXPECT_GT(lit, 0);
    }
    EXPECT_NE(Singleton<nuvra::video::FBOManager>::getInstance().find("fboMenuLightning"), nullptr);

    std::array<GLfloat, 4> clear{};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear.data());
    EXPECT_EQ(clear, (std::array<GLfloat, 4>{0, 0, 0, 1}));
    std::array<GLfloat, 4> colour{};
    glGetFloatv(GL_CURRENT_COLOR, colour.data());
    EXPECT_EQ(colour, (std::array<GLfloat, 4>{1, 1, 1, 1}));
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, WIDTH, HEIGHT}));
    GLint frameBuffer = -1;
    // Binding 0 is the window's own frame buffer, so later drawing does not land in the bolts'
    // texture.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &frameBuffer);
    EXPECT_EQ(frameBuffer, 0);
    EXPECT_EQ(nuvra::scene::Camera::getCurrent(), &camera);
    std::array<GLfloat, 16> projection{};
    glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
    // The menu camera's frustum: 1 / (2 / 3) across, 2 from near 1 over a height of 1.
    EXPECT_NEAR(projection[0], 1.5f, 1e-5);
    EXPECT_NEAR(projection[5], 2, 1e-5);
}

TEST_F(UniverseViewTest, ABoltOfAMissingTextureFailsTheFirstFrameThatDrawsItAndUnbindsItsTarget) {
    Singleton<nuvra::video::TextureManager>::getInstance().remove("tLightning3");
    nuvra::core::seedRandom(5);
    UniverseView universe;
    int frames = 0;
    bool drawsTheMissing = false;
    // Frames before the missing texture comes up must render without failure. The check on the
    // bolts runs before the render, so the first frame that would draw it is left for the call
    // after the loop, and 200 frames cap the search.
    while (!drawsTheMissing && frames < 200) {
        universe.update(100);
        for (const Lightning& bolt : universe.getLightnings()) {
            drawsTheMissing = drawsTheMissing || bolt.texture == "tLightning3";
        }
        if (!drawsTheMissing) {
            EXPECT_EQ(failureOf([&] { universe.render(); }), "") << frames;
        }
        ++frames;
    }
    ASSERT_TRUE(drawsTheMissing);
    const std::string failure = failureOf([&] { universe.render(); });
    EXPECT_NE(failure.find("\"tLightning3\" does not exist."), std::string::npos) << failure;
    EXPECT_EQ(countLogLines(": Error: \"tLightning3\" does not exist."), 1);
    // The failure leaves render halfway through the bolts, yet the window's frame buffer and full
    // viewport have to be back, or the next frame would go to the wrong target.
    GLint frameBuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &frameBuffer);
    EXPECT_EQ(frameBuffer, 0);
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, WIDTH, HEIGHT}));
}

}  // namespace
}  // namespace veltrane::client::scene
