#include <gtest/gtest.h>

#include "CameraControlFixture.h"
#include "Veltrane/Client/Scene/ZoomManager.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Singleton;

class CameraZoomTest : public CameraControlFixture {
protected:
    // A turn of the wheel: the press steps the zoom, the release is left to others.
    void turnWheel(Uint8 button) {
        EXPECT_TRUE(pressButton(button));
        EXPECT_FALSE(releaseButton(button));
    }
    static float zoom() { return camera().getZoom(); }
};

TEST_F(CameraZoomTest, TheWheelStepsTheZoomInQuartersBetweenOneAndAQuarter) {
    EXPECT_FLOAT_EQ(zoom(), 1);
    for (int step = 0; step < 3; ++step) {
        turnWheel(WHEEL_UP);
    }
    // The whole range takes 750 ms.
    passes(7, 100);
    EXPECT_NEAR(zoom(), 0.3f, 1e-5f);
    CameraControlFixture::pass(50);
    EXPECT_FLOAT_EQ(zoom(), 0.25f);
    turnWheel(WHEEL_UP);
    passes(5, 100);
    EXPECT_FLOAT_EQ(zoom(), 0.25f);

    // Out again, a thousandth a millisecond, never past the step.
    turnWheel(WHEEL_DOWN);
    passes(10, 10);
    EXPECT_NEAR(zoom(), 0.35f, 1e-5f);
    for (int pass = 0; pass < 15; ++pass) {
        CameraControlFixture::pass(10);
        EXPECT_LE(zoom(), 0.5f);
    }
    EXPECT_NEAR(zoom(), 0.5f, 1e-5f);
    passes(3, 100);
    EXPECT_FLOAT_EQ(zoom(), 0.5f);
    // The other buttons are not the zoom's.
    EXPECT_FALSE(pressButton(1));
    EXPECT_FALSE(releaseButton(1));
}

TEST_F(CameraZoomTest, StepsWithinOneFrameAddUpAndTheStateMovesWithoutACamera) {
    turnWheel(WHEEL_UP);
    turnWheel(WHEEL_UP);
    passes(4, 100);
    EXPECT_NEAR(zoom(), 0.6f, 1e-5f);
    CameraControlFixture::pass(100);
    EXPECT_FLOAT_EQ(zoom(), 0.5f);
    passes(2, 100);
    EXPECT_FLOAT_EQ(zoom(), 0.5f);

    scene::ZoomManager& zooming = Singleton<scene::ZoomManager>::getInstance();
    zooming.setCamera(nullptr);
    turnWheel(WHEEL_DOWN);
    CameraControlFixture::pass(100);
    EXPECT_NEAR(zooming.getZoomState().getZoom(), 0.6f, 1e-5f);
    EXPECT_FLOAT_EQ(zoom(), 0.5f);
    // The minimap's steps go to the same state.
    zooming.getZoomState().zoomIn();
    zooming.setCamera(&camera());
    passes(3, 100);
    EXPECT_FLOAT_EQ(zoom(), 0.5f);
}

}  // namespace
}  // namespace veltrane::client::gui::test
