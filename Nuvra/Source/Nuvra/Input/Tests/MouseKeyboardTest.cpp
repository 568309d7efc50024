/*
 * Checks what the mouse and the keyboard report about the display's current event, and how the
 * pointer's position follows motions. Most events are made up and go through handOut, which posts
 * one, makes it current and updates the mouse. The test that warps the real pointer has to wait
 * instead, since that motion comes back through the window system in its own time. No motion is
 * added here as in a frame of the main loop, so the posted event stays the current one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Nuvra/Input/Keyboard.h"
#include "Nuvra/Input/Mouse.h"
#include "Nuvra/Video/Tests/Support/WindowTest.h"

namespace nuvra::input {
namespace {

using core::Singleton;
using core::Vector;

class MouseKeyboardTest : public video::test::WindowTest {
protected:
    Mouse& mouse() { return Singleton<Mouse>::getInstance(); }
    Keyboard& keyboard() { return Singleton<Keyboard>::getInstance(); }

    // Sends the event through SDL's queue and makes it the current one.
    void handOut(SDL_Event event) {
        ASSERT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError();
        display().pumpEvents();
        // Takes a single event, so the posted one becomes current only if nothing else was waiting
        // in front of it.
        ASSERT_TRUE(display().nextEvent());
        mouse().update();
    }

    // Follows the real pointer's events until it reports the position, or the deadline passes.
    bool waitForPointerAt(const Vector& position) {
        // A steady clock, so that a change of the system's time neither shortens nor stretches the
        // wait.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            display().pumpEvents();
            while (display().nextEvent()) {
                mouse().update();
                // Compared after each event and not after each pump, because a later motion in the
                // same batch could carry the pointer away again.
                if (mouse().getPosition() == position) {
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

TEST_F(MouseKeyboardTest, ThePointerStaysInsideTheWindowAndFollowsTheRealPointer) {
    SDL_Event far{};
    far.type = SDL_MOUSEMOTION;
    far.motion.x = 5000;
    far.motion.y = 5000;
    handOut(far);
    // 5000 is cut to the window's size on both axes; the far edges themselves are allowed.
    EXPECT_EQ(mouse().getPosition(), Vector(640, 480, 0, 1));
    EXPECT_EQ(mouse().getScale(), Vector(1, 1, 0, 1));

    SDL_WarpMouse(200, 100);
    ASSERT_TRUE(waitForPointerAt(Vector(200, 100, 0, 1)));
    // Counted from the clamped place and not from 5000: 200 - 640 = -440 and 100 - 480 = -380.
    // This needs the warp to arrive as a single motion.
    EXPECT_EQ(mouse().getMovement(), Vector(-440, -380, 0, 1));
    EXPECT_TRUE(Mouse::hasFocus());

    struct Case {
        Vector position;
        bool inside;
    };
    // The box reaches from (10, 10) to (110, 60). Both corners count as inside, while 111 is one
    // pixel too far right and 9 one too high.
    for (const Case& check : {Case{Vector(10, 10), true}, Case{Vector(110, 60), true},
                              Case{Vector(111, 60), false}, Case{Vector(50, 9), false}}) {
        SDL_Event at{};
        at.type = SDL_MOUSEMOTION;
        at.motion.x = static_cast<Uint16>(check.position.getX());
        at.motion.y = static_cast<Uint16>(check.position.getY());
        handOut(at);
        EXPECT_EQ(mouse().isInside(Vector(10, 10), Vector(100, 50)), check.inside) << check.position;
    }
}

TEST_F(MouseKeyboardTest, MouseAndKeyboardAnswerForTheCurrentEvent) {
    SDL_Event keyDown{};
    keyDown.type = SDL_KEYDOWN;
    keyDown.key.keysym.sym = SDLK_a;
    keyDown.key.keysym.unicode = 97;
    keyDown.key.keysym.mod = KMOD_LSHIFT;
    // Copied from the press, so key, character and modifiers are the same and only the type tells
    // the two apart.
    SDL_Event keyUp = keyDown;
    keyUp.type = SDL_KEYUP;
    SDL_Event buttonDown{};
    buttonDown.type = SDL_MOUSEBUTTONDOWN;
    buttonDown.button.button = 3;
    SDL_Event buttonUp = buttonDown;
    buttonUp.type = SDL_MOUSEBUTTONUP;
    SDL_Event quit{};
    quit.type = SDL_QUIT;

    struct Case {
        const char* name;
        SDL_Event event;
        // What each event should answer, in the order of the columns in the table below.
        bool keyPressed, keyReleased, buttonPressed, buttonReleased, mouseEvent, quitEvent;
    };
    const Case cases[] = {
        {"key down", keyDown, true, false, false, false, false, false},
        {"key up", keyUp, false, true, false, false, false, false},
        {"button down", buttonDown, false, false, true, false, true, false},
        {"button up", buttonUp, false, false, false, true, true, false},
        {"quit", quit, false, false, false, false, false, true},
    };
    for (const Case& current : cases) {
        SCOPED_TRACE(current.name);
        handOut(current.event);
        EXPECT_EQ(keyboard().isPressed(), current.keyPressed);
        EXPECT_EQ(keyboard().isPressed(SDLK_a), current.keyPressed);
        // The right type with another key must not count.
        EXPECT_FALSE(keyboard().isPressed(SDLK_b));
        EXPECT_EQ(keyboard().isReleased(), current.keyReleased);
        EXPECT_EQ(keyboard().isReleased(SDLK_a), current.keyReleased);
        EXPECT_EQ(keyboard().isKeyEvent(), current.keyPressed || current.keyReleased);
        EXPECT_EQ(mouse().isPressed(), current.buttonPressed);
        EXPECT_EQ(mouse().isPressed(3), current.buttonPressed);
        EXPECT_FALSE(mouse().isPressed(1));
        EXPECT_EQ(mouse().isReleased(3), current.buttonReleased);
        EXPECT_EQ(mouse().isMouseEvent(), current.mouseEvent);
        // Holds for all five events, which shows that a button event is a mouse event without
        // being a motion.
        EXPECT_FALSE(mouse().isMoved());
        EXPECT_EQ(display().isQuitEvent(), current.quitEvent);
        // SDL_Event is a union: for other types these fields would be read from another event's
        // bytes, so they are compared for key events alone.
        if (current.keyPressed || current.keyReleased) {
            EXPECT_TRUE(keyboard().isKey(SDLK_a));
            EXPECT_EQ(keyboard().getCharacter(), 97);
            EXPECT_EQ(keyboard().getModifiers(), KMOD_LSHIFT);
        }
        if (current.buttonPressed || current.buttonReleased) {
            EXPECT_TRUE(mouse().isButton(3));
            EXPECT_EQ(mouse().getButton(), 3);
        }
    }
}

TEST_F(MouseKeyboardTest, HidesAndShowsTheSystemCursor) {
    Mouse::setCursorVisible(false);
    // SDL_QUERY reports the state without changing it.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    // Showing it comes second, which also leaves the cursor visible when the test is over.
    Mouse::setCursorVisible(true);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

}  // namespace
}  // namespace nuvra::input
