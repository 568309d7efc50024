/*
 * Turns each wheel press into one zoom step and reports whether the event was used.
 */
#include "Veltrane/Client/Scene/MouseWheelZoomer.h"

#include "Nuvra/Input/Mouse.h"

namespace veltrane::client::scene {

namespace {

// The wheel arrives as two extra mouse buttons, so turning it is read as a press.
constexpr Uint8 WHEEL_UP = 4;
constexpr Uint8 WHEEL_DOWN = 5;

}  // namespace

bool MouseWheelZoomer::handleInput() {
    const nuvra::input::Mouse& mouse = nuvra::core::Singleton<nuvra::input::Mouse>::getInstance();
    if (mouse.isPressed(WHEEL_UP)) {
        zoomState->zoomIn();
        return true;
    }
    if (mouse.isPressed(WHEEL_DOWN)) {
        zoomState->zoomOut();
        return true;
    }
    return false;
}

}  // namespace veltrane::client::scene
