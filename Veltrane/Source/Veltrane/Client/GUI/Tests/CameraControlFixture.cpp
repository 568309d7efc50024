/*
 * Drives the camera with SDL events and the system's pointer, and measures where it ends up.
 * SetUp() generates the world, puts the zoom and scroll delegates into the root and scrolls to the
 * centre. From then on deliver() and pointAt() pass what SDL queues through the display to the
 * root's handleInput() and dispatch messages last, so a test calls them first and then runs a pass
 * to see the camera move. The world, the mouse and the scroll manager are singletons shared with
 * the client's code.
 */
#include "CameraControlFixture.h"

#include <SDL_syswm.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Nuvra/Input/Mouse.h"
#include "Veltrane/Client/GUI/WorldScreen.h"
#include "Veltrane/Client/Scene/IntersectionCalculator.h"
#include "Veltrane/Client/Scene/ScrollManager.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::gui::test {

using nuvra::core::Singleton;
using nuvra::core::Vector;

void CameraControlFixture::SetUp() {
    ClientGUIFixture::SetUp();
    shared::world::World& world = Singleton<shared::world::World>::getInstance();
    world.setSize(4);
    world.createWorldFromSeed(4242);
    // Once the curtain has lifted off the menus, the passes get their full time.
    showMenus();
    setMenusAside();
    // The world screen's own, which it keeps enabled and updated every pass, in front of everything.
    WorldScreen& screen = Singleton<WorldScreen>::getInstance();
    for (nuvra::gui::Delegate* delegate : {screen.getZoomDelegate(), screen.getScrollDelegate()}) {
        root->add(delegate);
    }
    root->dispatchMessages();
    // As the world screen's showing turns it on for a game.
    Singleton<scene::ScrollManager>::getInstance().setScrollingEnabled(true);
    Vector centre = world.getWorldSize() / 2;
    centre.setZ(0);
    Singleton<scene::ScrollManager>::getInstance().scrollTo(centre);
}

bool CameraControlFixture::deliver(SDL_Event event) {
    EXPECT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError();
    display().pumpEvents();
    bool consumed = false;
    // Set by the first event of the pushed type; later ones of that type are still handled but no
    // longer change the answer.
    bool seen = false;
    while (display().nextEvent()) {
        const bool taken = root->handleInput();
        // What the window system sent meanwhile goes through too, but only the event's own answer counts.
        if (display().getEvent()->type == event.type && !seen) {
            consumed = taken;
            seen = true;
        }
    }
    EXPECT_TRUE(seen) << "The event never came out of SDL's queue.";
    root->dispatchMessages();
    return consumed;
}

// When the mouse is already there and the window has the focus, the loop is skipped and consumed
// becomes false.
void CameraControlFixture::pointAt(int x, int y, bool* consumed) {
    SDL_WarpMouse(static_cast<Uint16>(x), static_cast<Uint16>(y));
    const nuvra::input::Mouse& mouse = Singleton<nuvra::input::Mouse>::getInstance();
    const Vector target(static_cast<float>(x), static_cast<float>(y), 0, 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool anyConsumed = false;
    while (!(mouse.getPosition() == target && nuvra::input::Mouse::hasFocus())) {
        // A failed ASSERT_LT returns from this function, so after a timeout consumed stays as the
        // caller set it.
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "The pointer never reached " << target;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        display().pumpEvents();
        while (display().nextEvent()) {
            // handleInput() stands on the left so that it still runs for each event after one was
            // consumed; the other way round, || would skip it.
            anyConsumed = root->handleInput() || anyConsumed;
        }
    }
    root->dispatchMessages();
    if (consumed != nullptr) {
        *consumed = anyConsumed;
    }
}

void CameraControlFixture::leaveWindow() {
    SDL_SysWMinfo window;
    // SDL_GetWMInfo() checks the version, so it has to be filled in first.
    SDL_VERSION(&window.version);
    ASSERT_EQ(SDL_GetWMInfo(&window), 1) << SDL_GetError();
    window.info.x11.lock_func();
    ::Display* connection = window.info.x11.display;
    // The screen's far corner, which a window at the top left of 1280 x 1024 does not cover.
    XWarpPointer(connection, None, DefaultRootWindow(connection), 0, 0, 0, 0, 1279, 1023);
    // Waits until the server has carried out the warp; False keeps the events that arrive
    // meanwhile in the queue for SDL.
    XSync(connection, False);
    window.info.x11.unlock_func();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (nuvra::input::Mouse::hasFocus()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "The window kept the mouse focus.";
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        drainEvents();
    }
}

SDL_Event CameraControlFixture::keyEvent(Uint8 type, SDLKey key) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    return event;
}

// The event carries the place where the mouse singleton last saw the pointer, so call pointAt()
// first to choose it.
SDL_Event CameraControlFixture::buttonEvent(Uint8 type, Uint8 button) {
    SDL_Event event{};
    event.type = type;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.button = button;
    const Vector& pointer = Singleton<nuvra::input::Mouse>::getInstance().getPosition();
    event.button.x = static_cast<Uint16>(pointer.getX());
    event.button.y = static_cast<Uint16>(pointer.getY());
    return event;
}

// Leaves the system's pointer alone, so a motion inside the window can be pushed while the window
// lacks the mouse focus.
SDL_Event CameraControlFixture::motionEvent(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = static_cast<Uint16>(x);
    event.motion.y = static_cast<Uint16>(y);
    return event;
}

nuvra::scene::Camera& CameraControlFixture::camera() {
    return *Singleton<scene::WorldScene>::getInstance().getCamera();
}

Vector CameraControlFixture::moveOfOnePass(unsigned int milliseconds) {
    // A copy, since pass() moves the camera. With the right key held at full zoom and a scroll
    // speed of 0.5, 17 ms give (20, 0, 0).
    const Vector before = camera().getPosition();
    pass(milliseconds);
    return camera().getPosition() - before;
}

Vector CameraControlFixture::groundUnderWindowCentre() {
    scene::WorldScene& world = Singleton<scene::WorldScene>::getInstance();
    // update() takes no camera, so the world's is made the current one for it and the previous one
    // is put back afterwards.
    nuvra::scene::Camera* previous = nuvra::scene::Camera::setCurrent(world.getCamera());
    world.getViewFrustum()->update();
    nuvra::scene::Camera::setCurrent(previous);
    scene::IntersectionCalculator& picking = Singleton<scene::IntersectionCalculator>::getInstance();
    picking.setRayFromScreen(Vector(WIDTH / 2, HEIGHT / 2));
    return picking.getPointAtHeight(0);
}

}  // namespace veltrane::client::gui::test
