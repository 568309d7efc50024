/*
 * Turns key events into four held flags and copies these into the scroll state on each call while
 * listening. The flags outlast the event that set them, so a direction stays on from its key's
 * press until a release.
 */
#include "Veltrane/Client/Scene/KeyboardScroller.h"

#include "Nuvra/Input/Keyboard.h"

namespace veltrane::client::scene {

// Clears the flags alone; the scroll state takes them over at the next handleInput that passes the
// listening check.
void KeyboardScroller::reset() { down = left = right = up = false; }

bool KeyboardScroller::handleInput() {
    if (!isListening()) {
        return false;
    }
    const nuvra::input::Keyboard& keyboard = nuvra::core::Singleton<nuvra::input::Keyboard>::getInstance();
    struct Direction {
        SDLKey arrow;
        SDLKey letter;
        // A reference to the member flag, so that writing through the constant table changes the
        // scroller itself.
        bool& held;
    };
    // A press sets the first direction whose keys it is.
    const Direction directions[] = {{SDLK_LEFT, SDLK_a, left},
                                    {SDLK_RIGHT, SDLK_d, right},
                                    {SDLK_UP, SDLK_w, up},
                                    {SDLK_DOWN, SDLK_s, down}};
    bool consumed = false;
    if (keyboard.isKeyEvent()) {
        for (const Direction& direction : directions) {
            if (keyboard.isKey(direction.arrow) || keyboard.isKey(direction.letter)) {
                direction.held = keyboard.isPressed();
                consumed = true;
                break;
            }
        }
    }
    scrollState->setScroller(down || left || right || up ? this : nullptr);
    scrollState->setDown(down);
    scrollState->setLeft(left);
    scrollState->setRight(right);
    scrollState->setUp(up);
    return consumed;
}

}  // namespace veltrane::client::scene
