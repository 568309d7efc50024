#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CameraControlFixture.h"
#include "Nuvra/Core/StringManager.h"
#include "Support/NearVectors.h"
#include "Veltrane/Client/Scene/ScrollManager.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using veltrane::test::expectNear;

constexpr float CLOSE = 1e-3f;
const Vector STILL(0, 0, 0);

// Counts the "Scrolled" that the scroll manager sends it.
class ScrollListener : public nuvra::core::Messenger {
public:
    void receive(const nuvra::core::Message& message) override { heard += message.is("Scrolled") ? 1 : 0; }
    int heard = 0;
};

class CameraScrollTest : public CameraControlFixture {
protected:
    void SetUp() override {
        CameraControlFixture::SetUp();
        Singleton<nuvra::core::StringManager>::getInstance().set("gScrollSpeed", "0.5");
        pointAt(WIDTH / 2, HEIGHT / 2);
    }

    static scene::ScrollManager& scrolling() { return Singleton<scene::ScrollManager>::getInstance(); }
    // One frame's move of the camera while the key is held, then after it was let go.
    void expectKeyMoves(SDLKey key, const Vector& move) {
        SCOPED_TRACE(::testing::Message() << "key " << key);
        EXPECT_TRUE(press(key));
        expectNear(moveOfOnePass(), move, CLOSE);
        EXPECT_TRUE(release(key));
        expectNear(moveOfOnePass(), STILL, CLOSE);
    }
    // The pointer at that place of the window, and the camera's move in the frame after it.
    void expectPointerMoves(int x, int y, const Vector& move) {
        SCOPED_TRACE(::testing::Message() << "pointer at " << x << ", " << y);
        bool consumed = true;
        pointAt(x, y, &consumed);
        EXPECT_FALSE(consumed);
        expectNear(moveOfOnePass(), move, CLOSE);
    }
};

TEST_F(CameraScrollTest, TheKeysScrollTwentyUnitsAFrameAtFullZoomAndFiveAtAQuarter) {
    // Up and W away from the viewer, towards larger y.
    for (SDLKey up : {SDLK_UP, SDLK_w}) {
        expectKeyMoves(up, Vector(0, 20, 0));
    }
    for (SDLKey down : {SDLK_DOWN, SDLK_s}) {
        expectKeyMoves(down, Vector(0, -20, 0));
    }
    for (SDLKey left : {SDLK_LEFT, SDLK_a}) {
        expectKeyMoves(left, Vector(-20, 0, 0));
    }
    for (SDLKey right : {SDLK_RIGHT, SDLK_d}) {
        expectKeyMoves(right, Vector(20, 0, 0));
    }
    // A frame twice as long goes twice as far; the setting counts at once.
    EXPECT_TRUE(press(SDLK_RIGHT));
    expectNear(moveOfOnePass(34), Vector(40, 0, 0), CLOSE);
    Singleton<nuvra::core::StringManager>::getInstance().set("gScrollSpeed", "1");
    expectNear(moveOfOnePass(), Vector(35, 0, 0), CLOSE);
    Singleton<nuvra::core::StringManager>::getInstance().set("gScrollSpeed", "0.5");
    EXPECT_TRUE(release(SDLK_RIGHT));

    for (int step = 0; step < 3; ++step) {
        EXPECT_TRUE(pressButton(WHEEL_UP));
    }
    passes(8, 100);
    ASSERT_FLOAT_EQ(camera().getZoom(), 0.25f);
    expectKeyMoves(SDLK_LEFT, Vector(-5, 0, 0));
    expectKeyMoves(SDLK_w, Vector(0, 5, 0));
}

TEST_F(CameraScrollTest, TheEdgesScrollOnTheirFivePixelsOnlyWhileTheWindowHasTheMouseFocus) {
    expectPointerMoves(4, HEIGHT / 2, Vector(-20, 0, 0));
    expectPointerMoves(5, HEIGHT / 2, STILL);
    expectPointerMoves(WIDTH - 5, HEIGHT / 2, Vector(20, 0, 0));
    expectPointerMoves(WIDTH - 6, HEIGHT / 2, STILL);
    expectPointerMoves(WIDTH / 2, 4, Vector(0, 20, 0));
    expectPointerMoves(WIDTH / 2, HEIGHT - 5, Vector(0, -20, 0));
    // Straight from the bottom edge into the top left corner: up and left alone.
    expectPointerMoves(0, 0, Vector(-20, 20, 0));
    expectPointerMoves(WIDTH / 2, HEIGHT / 2, STILL);

    leaveWindow();
    EXPECT_FALSE(deliver(motionEvent(2, HEIGHT / 2)));
    expectNear(moveOfOnePass(), STILL, CLOSE);
    expectPointerMoves(2, HEIGHT / 2, Vector(-20, 0, 0));
}

TEST_F(CameraScrollTest, OppositeKeysCancelAndTheRightButtonDragsTheMapWhileNoOtherScrollerDrives) {
    EXPECT_TRUE(press(SDLK_w));
    EXPECT_TRUE(press(SDLK_DOWN));
    expectNear(moveOfOnePass(), STILL, CLOSE);
    EXPECT_TRUE(release(SDLK_w));
    expectNear(moveOfOnePass(), Vector(0, -20, 0), CLOSE);
    EXPECT_TRUE(release(SDLK_DOWN));
    expectNear(moveOfOnePass(), STILL, CLOSE);

    // The map follows the pointer, at the zoom's scale.
    for (int step = 0; step < 2; ++step) {
        EXPECT_TRUE(pressButton(WHEEL_UP));
    }
    passes(6, 100);
    ASSERT_FLOAT_EQ(camera().getZoom(), 0.5f);
    EXPECT_TRUE(pressButton(RIGHT_BUTTON));
    bool consumed = true;
    pointAt(WIDTH / 2 + 10, HEIGHT / 2, &consumed);
    EXPECT_FALSE(consumed);
    expectNear(moveOfOnePass(), Vector(-5, 0, 0), CLOSE);
    pointAt(WIDTH / 2 + 10, HEIGHT / 2 + 30);
    expectNear(moveOfOnePass(), Vector(0, 15, 0), CLOSE);
    // The release stops it at once, also what moved before it.
    pointAt(WIDTH / 2 + 50, HEIGHT / 2 + 30);
    EXPECT_TRUE(releaseButton(RIGHT_BUTTON));
    expectNear(moveOfOnePass(), STILL, CLOSE);
    pointAt(WIDTH / 2, HEIGHT / 2);
    expectNear(moveOfOnePass(), STILL, CLOSE);

    // While the keys drive, the right button and the edges are the scene's.
    EXPECT_TRUE(press(SDLK_LEFT));
    EXPECT_FALSE(pressButton(RIGHT_BUTTON));
    pointAt(WIDTH - 1, HEIGHT / 2);
    expectNear(moveOfOnePass(), Vector(-10, 0, 0), CLOSE);
    EXPECT_FALSE(releaseButton(RIGHT_BUTTON));
    EXPECT_TRUE(release(SDLK_LEFT));
    expectNear(moveOfOnePass(), STILL, CLOSE);
}

TEST_F(CameraScrollTest, AJumpOutsideTheMapStopsAtItsBoundsAndTheSwitchesReleaseWhicheverScrollerDrives) {
    ScrollListener listener;
    scrolling().connect(&listener);
    const shared::world::World& world = Singleton<shared::world::World>::getInstance();
    const Vector lowest = world.getWorldPosition(Vector(0, 0, 0, 1));
    const Vector highest = world.getWorldPosition(Vector(17, 17, 0, 1));
    scrolling().scrollTo(Vector(-5000, 99999, 0));
    EXPECT_EQ(listener.heard, 1);
    expectNear(groundUnderWindowCentre(), Vector(lowest.getX(), highest.getY(), 0), 0.01f);
    scrolling().scrollTo(Vector(1500, 1200, 0));
    EXPECT_EQ(listener.heard, 2);
    expectNear(groundUnderWindowCentre(), Vector(1500, 1200, 0), 0.01f);
    // Scrolling stops at the bounds as well.
    EXPECT_TRUE(press(SDLK_LEFT));
    passes(60, 17);
    expectNear(groundUnderWindowCentre(), Vector(lowest.getX(), 1200, 0), 0.01f);
    EXPECT_TRUE(release(SDLK_LEFT));

    // Keyboard scrolling off stops a held key at once; back on, only the next press scrolls.
    EXPECT_TRUE(press(SDLK_RIGHT));
    expectNear(moveOfOnePass(), Vector(20, 0, 0), CLOSE);
    scrolling().setKeyboardScrollingEnabled(false);
    expectNear(moveOfOnePass(), STILL, CLOSE);
    EXPECT_FALSE(press(SDLK_RIGHT));
    expectNear(moveOfOnePass(), STILL, CLOSE);
    scrolling().setKeyboardScrollingEnabled(true);
    expectNear(moveOfOnePass(), STILL, CLOSE);
    EXPECT_TRUE(press(SDLK_RIGHT));
    expectNear(moveOfOnePass(), Vector(20, 0, 0), CLOSE);
    EXPECT_TRUE(release(SDLK_RIGHT));

    struct Driver {
        const char* name;
        std::function<void()> start;
        std::function<void()> end;
    };
    const std::vector<Driver> drivers = {
        {"keys", [&] { EXPECT_TRUE(press(SDLK_UP)); }, [&] { EXPECT_TRUE(release(SDLK_UP)); }},
        {"edge", [&] { pointAt(0, HEIGHT / 2); }, [&] { pointAt(WIDTH / 2, HEIGHT / 2); }},
        {"right button",
         [&] {
             EXPECT_TRUE(pressButton(RIGHT_BUTTON));
             pointAt(WIDTH / 2 + 40, HEIGHT / 2);
         },
         // The drag was given up: its release is no longer the scroller's.
         [&] {
             EXPECT_FALSE(releaseButton(RIGHT_BUTTON));
             pointAt(WIDTH / 2, HEIGHT / 2);
         }},
    };
    for (const Driver& driver : drivers) {
        SCOPED_TRACE(driver.name);
        driver.start();
        scrolling().setScrollingEnabled(false);
        expectNear(moveOfOnePass(), STILL, CLOSE);
        // Off, no scroller takes input.
        EXPECT_FALSE(press(SDLK_DOWN));
        EXPECT_FALSE(pressButton(RIGHT_BUTTON));
        EXPECT_FALSE(releaseButton(RIGHT_BUTTON));
        EXPECT_FALSE(release(SDLK_DOWN));
        expectNear(moveOfOnePass(), STILL, CLOSE);
        scrolling().setScrollingEnabled(true);
        expectNear(moveOfOnePass(), STILL, CLOSE);
        driver.end();
        expectNear(moveOfOnePass(), STILL, CLOSE);
    }
}

}  // namespace
}  // namespace veltrane::client::gui::test
