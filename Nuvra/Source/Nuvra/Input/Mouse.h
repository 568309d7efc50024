#pragma once

#include <SDL.h>

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Core/Vector.h"

namespace nuvra::input {

// Answers for the display's current event and keeps the pointer: its position
// in the display's virtual resolution (the window's pixels, clamped to the
// window, scaled as the display's virtual scale has them at that motion), and
// its movement at the last motion event in window pixels. The display is made
// first, so it outlives the mouse.
class Mouse : public core::Singleton<Mouse> {
public:
    Mouse();
    ~Mouse() override;

    // Follows the current event when it is a motion; any other leaves everything as it was.
    void update();
    // Adds a motion at the pointer, in window pixels, to a frame that
    // fetched none, so every frame's input handling sees the pointer.
    void pushMotionEvent();

    const core::Vector& getPosition() const { return position; }
    const core::Vector& getMovement() const { return movement; }
    const core::Vector& getScale() const { return scale; }
    // Every edge counts as inside.
    bool isInside(const core::Vector& corner, const core::Vector& size) const;

    // The button of the current event, whatever its type.
    Uint8 getButton() const { return event->button.button; }
    bool isButton(Uint8 button) const { return getButton() == button; }
    bool isPressed() const { return event->type == SDL_MOUSEBUTTONDOWN; }
    bool isPressed(Uint8 button) const { return isPressed() && isButton(button); }
    bool isReleased() const { return event->type == SDL_MOUSEBUTTONUP; }
    bool isReleased(Uint8 button) const { return isReleased() && isButton(button); }
    bool isMouseEvent() const { return isMoved() || isPressed() || isReleased(); }
    bool isMoved() const { return event->type == SDL_MOUSEMOTION; }

    // Whether the pointer is over the window.
    static bool hasFocus();
    static void setCursorVisible(bool visible);

private:
    SDL_Event* event;
    core::Vector scale{1, 1, 0, 1};
    core::Vector movement;
    // pixelPosition times scale.
    core::Vector position;
    core::Vector pixelPosition;
};

}  // namespace nuvra::input
