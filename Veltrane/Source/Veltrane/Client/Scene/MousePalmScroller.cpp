/*
 * Turns a right button press, the motion after it and the release into one drag: the press
 * registers this object as the scroll state's scroller, and the release clears it.
 */
#include "Veltrane/Client/Scene/MousePalmScroller.h"

#include "Nuvra/Input/Mouse.h"

namespace veltrane::client::scene {

namespace {

constexpr Uint8 RIGHT_BUTTON = 3;

}  // namespace

bool MousePalmScroller::handleInput() {
    if (!isListening()) {
        return false;
    }
    const nuvra::input::Mouse& mouse = nuvra::core::Singleton<nuvra::input::Mouse>::getInstance();
    if (mouse.isPressed(RIGHT_BUTTON) && !isDriving()) {
        scrollState->setScroller(this);
        return true;
    }
    // A release counts only while this scroller drives; otherwise it passes on unconsumed.
    if (mouse.isReleased(RIGHT_BUTTON) && isDriving()) {
        scrollState->setScroller(nullptr);
        return true;
    }
    if (mouse.isMoved() && isDriving()) {
        scrollState->addDisplacement(mouse.getMovement());
    }
    return false;
}

}  // namespace veltrane::client::scene
