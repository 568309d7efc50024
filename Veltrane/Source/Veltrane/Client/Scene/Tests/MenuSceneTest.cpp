/*
 * Checks the menu scene as a whole: its frustum and light, the order and updating of its children,
 * a drawn frame, and a render that fails. The scene is a singleton on top of the backdrop
 * fixture's resources, and draw clears the frame, renders the scene and returns the window's
 * pixels. The checks also hold the scene to leaving no current camera behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ContainerChildren.h"
#include "MenuBackdropFixture.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Scene/Camera.h"
#include "Nuvra/Video/TextureManager.h"
#include "Veltrane/Client/Scene/MenuScene.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Singleton;
using veltrane::test::Pixel;
using veltrane::test::ScreenImage;

class MenuSceneTest : public MenuBackdropFixture {
protected:
    static MenuScene& scene() { return Singleton<MenuScene>::getInstance(); }
    ScreenImage draw() {
        clearFrame();
        scene().render();
        return readPixels();
    }
};

// The height stays at 1, from -0.5 to 0.5, and half the width follows the display: 1280 / 720 / 2
// is 0.8889 and 640 / 480 / 2 is 2/3. The first mode is read without a call to updateProjection,
// the second after one. The camera is held by reference, so the later checks see the new frustum.
TEST_F(MenuSceneTest, FitsItsFrustumToTheDisplaysShapeKeepingItsHeight) {
    display().setMode(std::string("1280x720x0"));
    const nuvra::scene::PerspectiveCamera& camera = scene().getCamera();
    EXPECT_NEAR(camera.getLeft(), -0.8889f, 1e-4);
    EXPECT_NEAR(camera.getRight(), 0.8889f, 1e-4);
    EXPECT_FLOAT_EQ(camera.getBottom(), -0.5f);
    EXPECT_FLOAT_EQ(camera.getTop(), 0.5f);
    EXPECT_FLOAT_EQ(camera.getNear(), 1);
    EXPECT_FLOAT_EQ(camera.getFar(), 4);
    EXPECT_EQ(camera.getPosition(), nuvra::core::Vector(0, 0, 2));

    display().setMode(std::string("640x480x0"));
    scene().updateProjection();
    EXPECT_NEAR(camera.getRight(), 2.0f / 3, 1e-5);
    EXPECT_FLOAT_EQ(camera.getTop(), 0.5f);
    // Far to the upper left and in front.
    const nuvra::core::Vector& light = scene().getLight().getPosition();
    EXPECT_NEAR(light.length(), 1000000, 1);
    EXPECT_LT(light.getX(), 0);
    EXPECT_GT(light.getY(), 0);
    EXPECT_GT(light.getZ(), 0);
}

TEST_F(MenuSceneTest, DrawsSkyPlanetLogoAndPostEffectsInThatOrderAndUpdatesTheFirstThree) {
    const std::list<nuvra::scene::Component*>& children = childrenOf(scene());
    EXPECT_EQ(std::vector<nuvra::scene::Component*>(children.begin(), children.end()),
              (std::vector<nuvra::scene::Component*>{&scene().getUniverseView(), &scene().getPlanetView(),
                                                     &scene().getLogoView(), &scene().getPostEffectView()}));
    EXPECT_TRUE(scene().getPostEffectView().isMenuMode());
    EXPECT_FALSE(scene().getPostEffectView().isUpdateEnabled());
    EXPECT_TRUE(scene().isUpdateEnabled());

    // One large step instead of many frames. Eight rounds of the logo's layer 0 in 120000 make
    // 15000 for each round.
    scene().update(120000);
    EXPECT_EQ(scene().getUniverseView().getLightnings().size(), 1u);
    EXPECT_FLOAT_EQ(scene().getPlanetView().getPlanetMesh().getOffset(), 0.5f);
    // Eight whole rounds land layer 0 on 1.
    EXPECT_NEAR(scene().getLogoView().getOffsets()[0], 1, 1e-4);

    // With the bloom the world scene shares.
    PostEffectView::createEffects();
    // The fixture turns bloom off, so it is turned on here, with the shared effects already
    // created for the draw.
    Singleton<nuvra::core::StringManager>::getInstance().set("vBloom", true);
    ASSERT_EQ(nuvra::scene::Camera::getCurrent(), nullptr);
    const ScreenImage shown = draw();
    PostEffectView::destroyEffects();
    shown.savePNG(test::screenshotPath("MenuScene"));
    EXPECT_EQ(nuvra::scene::Camera::getCurrent(), nullptr);
    // The sky is not one colour, the planet lies in the middle and the title about (512, 132).
    long distinct = 0;
    // One row near the edge of the picture stands for the sky. Of its 128 pixels, 8 apart, more
    // than 10 must differ from the first one taken.
    const Pixel corner = shown.at(20, HEIGHT - 20);
    for (int x = 0; x < WIDTH; x += 8) {
        distinct += shown.at(x, HEIGHT - 20) != corner ? 1 : 0;
    }
    EXPECT_GT(distinct, 10);
    long bright = 0;
    for (int y = 92; y < 172; ++y) {
        for (int x = 412; x < 612; ++x) {
            const Pixel pixel = shown.at(x, y);
            // The box is 200 x 80 pixels around (512, 132). More than 1000 of its 16000 pixels,
            // one in sixteen, must have channels that add up to over 300 of the possible 765.
            bright += pixel.red + pixel.green + pixel.blue > 300 ? 1 : 0;
        }
    }
    EXPECT_GT(bright, 1000);
}

TEST_F(MenuSceneTest, ARenderWithoutTheSmokeFailsWithItsName) {
    Singleton<nuvra::video::TextureManager>::getInstance().remove("tSmoke");
    scene().update(16);
    const std::string failure = failureOf([&] { scene().render(); });
    EXPECT_NE(failure.find("\"tSmoke\" does not exist."), std::string::npos) << failure;
    EXPECT_EQ(countLogLines(": Error: \"tSmoke\" does not exist."), 1);
    // The failure must not leave the scene's camera current, just as after a render that succeeds.
    EXPECT_EQ(nuvra::scene::Camera::getCurrent(), nullptr);
}

}  // namespace
}  // namespace veltrane::client::scene
