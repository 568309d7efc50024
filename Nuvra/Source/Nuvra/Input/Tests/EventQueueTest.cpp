/*
 * Checks how a frame's events travel from SDL's queue through the display to the mouse. The tests
 * post made-up events and mostly let runFrame fetch them, add a motion where none came and hand
 * them out one by one. The counts they expect therefore include the added motion. The pointer
 * keeps its place between the frames of a test, which is what an added motion repeats.
 */
#include <gtest/gtest.h>

#include "Nuvra/Input/Mouse.h"
#include "Nuvra/Video/Tests/Support/WindowTest.h"

namespace nuvra::input {
namespace {

using core::Singleton;
using core::Vector;

SDL_Event keyDown(SDLKey key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    return event;
}

SDL_Event motion(Uint16 x, Uint16 y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// Events go through SDL's own queue, as the window's would.
void post(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError(); }

class EventQueueTest : public video::test::WindowTest {
protected:
    Mouse& mouse() { return Singleton<Mouse>::getInstance(); }

    // One frame of input as the main loop runs it; the events handed out.
    std::vector<SDL_Event> runFrame() {
        // The order matters: the mouse can see whether a motion was fetched only after the pump,
        // and its own has to be in the queue before the loop to be handed out in this frame.
        display().pumpEvents();
        mouse().pushMotionEvent();
        std::vector<SDL_Event> handedOut;
        while (display().nextEvent()) {
            mouse().update();
            // Copied, because the next event replaces the current one.
            handedOut.push_back(*display().getEvent());
        }
        return handedOut;
    }
};

TEST_F(EventQueueTest, AFrameWithoutEventsSeesOneMotionAtThePointer) {
    post(motion(300, 200));
    ASSERT_EQ(runFrame().size(), 1u);
    EXPECT_EQ(mouse().getPosition(), Vector(300, 200, 0, 1));

    // Nothing was posted for this frame, so its one event is the added motion.
    std::vector<SDL_Event> frame = runFrame();
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].type, SDL_MOUSEMOTION);
    EXPECT_EQ(frame[0].motion.x, 300);
    EXPECT_EQ(frame[0].motion.y, 200);
    EXPECT_EQ(frame[0].motion.xrel, 0);
    EXPECT_EQ(mouse().getMovement(), Vector(0, 0, 0, 1));
}

TEST_F(EventQueueTest, ThePointerIsInTheVirtualResolutionAndThePushedMotionInWindowPixels) {
    display().setVirtualResolution(Vector(320, 120));
    post(motion(300, 200));
    runFrame();
    // The window is 640 x 480, so the scale is 320 / 640 = 0.5 across and 120 / 480 = 0.25 down:
    // 300 becomes 150 and 200 becomes 50. The movement stays in window pixels.
    EXPECT_EQ(mouse().getPosition(), Vector(150, 50, 0, 1));
    EXPECT_EQ(mouse().getScale(), Vector(0.5f, 0.25f, 0, 1));
    EXPECT_EQ(mouse().getMovement(), Vector(300, 200, 0, 1));

    // The pushed motion, at the same place, moves nothing.
    std::vector<SDL_Event> frame = runFrame();
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].motion.x, 300);
    EXPECT_EQ(frame[0].motion.y, 200);
    EXPECT_EQ(mouse().getPosition(), Vector(150, 50, 0, 1));
    EXPECT_EQ(mouse().getMovement(), Vector(0, 0, 0, 1));

    // A mode change brings the virtual resolution back to the window's.
    display().setMode(INITIAL_MODE);
    // The mouse reads the scale at a motion, so the position changes with this frame's added
    // motion and not with the mode itself.
    runFrame();
    EXPECT_EQ(mouse().getPosition(), Vector(300, 200, 0, 1));
}

TEST_F(EventQueueTest, AFullFrameGetsTheMotionLastAndAFrameWithAMotionGetsNone) {
    // SDL 1.2's own queue holds no more than 127.
    for (int key = 0; key < 127; ++key) {
        // The keys run through the 26 letters again and again, so a lost or swapped event shows up
        // below: event 30 has to be SDLK_a + 4.
        post(keyDown(static_cast<SDLKey>(SDLK_a + key % 26)));
    }
    std::vector<SDL_Event> frame = runFrame();
    ASSERT_EQ(frame.size(), 128u);
    for (int index = 0; index < 127; ++index) {
        ASSERT_EQ(frame[index].type, SDL_KEYDOWN);
        ASSERT_EQ(frame[index].key.keysym.sym, SDLK_a + index % 26);
    }
    EXPECT_EQ(frame[127].type, SDL_MOUSEMOTION);

    post(keyDown(SDLK_a));
    // The motion stands between two keys, so the search for one has to look at more than the last
    // event. A key at the end of the frame shows that none was added.
    post(motion(20, 10));
    post(keyDown(SDLK_b));
    frame = runFrame();
    ASSERT_EQ(frame.size(), 3u);
    EXPECT_EQ(frame[2].type, SDL_KEYDOWN);
    EXPECT_EQ(mouse().getPosition(), Vector(20, 10, 0, 1));
}

TEST_F(EventQueueTest, HandsOutNothingMoreUntilTheNextPump) {
    post(keyDown(SDLK_q));
    runFrame();
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_FALSE(display().nextEvent());
    }
    // The current event stays the frame's last.
    EXPECT_EQ(display().getEvent()->type, SDL_MOUSEMOTION);
    EXPECT_EQ(runFrame().size(), 1u);
}

TEST_F(EventQueueTest, APushIntoAFullQueueIsDroppedWithAWarning) {
    for (int key = 0; key < 127; ++key) {
        post(keyDown(SDLK_x));
    }
    display().pumpEvents();
    mouse().pushMotionEvent();
    // The 127 keys and the added motion fill places 0 to 127; this key takes place 128, the last,
    // and the next one finds no room.
    display().pushEvent(keyDown(SDLK_y));
    ASSERT_EQ(display().getEventCount(), video::Display::EVENT_QUEUE_SIZE);
    display().pushEvent(keyDown(SDLK_z));
    EXPECT_EQ(display().getEventCount(), video::Display::EVENT_QUEUE_SIZE);
    EXPECT_EQ(display().getEvents()[128].key.keysym.sym, SDLK_y);
    EXPECT_EQ(countLogLines("Warning: Event queue is full."), 1);
}

}  // namespace
}  // namespace nuvra::input
