#include <gtest/gtest.h>

#include <cmath>

#include "Nuvra/Video/Tests/Support/WindowTest.h"
#include "Veltrane/Client/Scene/MenuScene.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Singleton;

class MenuSceneTest : public nuvra::video::test::WindowTest {};

TEST_F(MenuSceneTest, FitsItsFrustumToTheDisplaysShapeKeepingItsHeight) {
    display().setMode(std::string("1280x720x0"));
    MenuScene& scene = Singleton<MenuScene>::getInstance();
    const nuvra::scene::PerspectiveCamera& camera = scene.getCamera();
    EXPECT_NEAR(camera.getLeft(), -0.8889f, 1e-4);
    EXPECT_NEAR(camera.getRight(), 0.8889f, 1e-4);
    EXPECT_FLOAT_EQ(camera.getBottom(), -0.5f);
    EXPECT_FLOAT_EQ(camera.getTop(), 0.5f);
    EXPECT_EQ(camera.getPosition(), nuvra::core::Vector(0, 0, 2));

    display().setMode(std::string("640x480x0"));
    scene.updateProjection();
    EXPECT_NEAR(camera.getRight(), 2.0f / 3, 1e-5);
    EXPECT_FLOAT_EQ(camera.getTop(), 0.5f);
    // Far to the upper left and in front.
    const nuvra::core::Vector& light = scene.getLight().getPosition();
    EXPECT_NEAR(light.length(), 1000000, 1);
    EXPECT_LT(light.getX(), 0);
    EXPECT_GT(light.getY(), 0);
    EXPECT_GT(light.getZ(), 0);
}

TEST_F(MenuSceneTest, MakesTheCameraBeforeItCurrentAgainAfterDrawing) {
    MenuScene& scene = Singleton<MenuScene>::getInstance();
    ASSERT_EQ(nuvra::scene::Camera::getCurrent(), nullptr);
    scene.render();
    EXPECT_EQ(nuvra::scene::Camera::getCurrent(), nullptr);
    EXPECT_TRUE(scene.isUpdateEnabled());
}

}  // namespace
}  // namespace veltrane::client::scene
