#pragma once

#include <SDL.h>

#include "ClientGUIFixture.h"
#include "Nuvra/Core/Vector.h"
#include "Nuvra/Scene/Camera.h"

namespace veltrane::client::gui::test {

// The client's root in a window of 1024 x 768 over the generated 18 x 18
// world of seed 4242, the menus shown and then taken out of the tree, and the
// world screen's delegates of the zoom and the scroll manager moved in front
// of everything, enabled and updated every pass as the screen keeps them. The
// world scene's camera looks at the world's centre. Events go through SDL's
// queue, the pointer is the system's.
class CameraControlFixture : public ClientGUIFixture {
protected:
    static constexpr int WIDTH = 1024;
    static constexpr int HEIGHT = 768;
    static constexpr Uint8 RIGHT_BUTTON = 3;
    static constexpr Uint8 WHEEL_UP = 4;
    static constexpr Uint8 WHEEL_DOWN = 5;

    void SetUp() override;
    std::string windowMode() const override { return "1024x768x0"; }

    // Through SDL's queue and the display to the root's input handling, whose answer this is.
    bool deliver(SDL_Event event);
    bool press(SDLKey key) { return deliver(keyEvent(SDL_KEYDOWN, key)); }
    bool release(SDLKey key) { return deliver(keyEvent(SDL_KEYUP, key)); }
    bool pressButton(Uint8 button) { return deliver(buttonEvent(SDL_MOUSEBUTTONDOWN, button)); }
    bool releaseButton(Uint8 button) { return deliver(buttonEvent(SDL_MOUSEBUTTONUP, button)); }
    // Puts the system's pointer there and hands the motions it makes to the
    // root until the mouse is there and the window has the mouse focus;
    // consumed tells whether the root consumed any of them.
    void pointAt(int x, int y, bool* consumed = nullptr);
    // Puts the system's pointer outside the window, until the window has lost the mouse focus.
    void leaveWindow();
    static SDL_Event keyEvent(Uint8 type, SDLKey key);
    static SDL_Event buttonEvent(Uint8 type, Uint8 button);
    static SDL_Event motionEvent(int x, int y);

    static nuvra::scene::Camera& camera();
    // How far the camera moved in a pass of that length.
    nuvra::core::Vector moveOfOnePass(unsigned int milliseconds = 17);
    // Where the ray through the window's centre meets the plane z = 0 with the
    // camera where it stands.
    static nuvra::core::Vector groundUnderWindowCentre();
};

}  // namespace veltrane::client::gui::test
