#include "Nuvra/Input/Mouse.h"

#include "Nuvra/Video/Display.h"

namespace nuvra::input {

using core::Singleton;
using core::Vector;
using video::Display;

Mouse::Mouse() : event(Singleton<Display>::getInstance().getEvent()) {}

Mouse::~Mouse() = default;

void Mouse::update() {
    if (!isMoved()) {
        return;
    }
    const Vector previous = pixelPosition;
    pixelPosition = Vector(event->motion.x, event->motion.y, 0, 1);
    pixelPosition.clamp(Vector(0, 0, 0, 1), Singleton<Display>::getInstance().getResolution());
    // SDL's relative motion is not used: a pushed motion at the same place moves nothing.
    movement = pixelPosition - previous;
    // Read at every motion, so that it follows each mode and virtual resolution.
    const Vector& virtualScale = Singleton<Display>::getInstance().getVirtualScale();
    if (virtualScale.getX() > 0 && virtualScale.getY() > 0) {
        scale = Vector(virtualScale.getX(), virtualScale.getY(), 0, 1);
    }
    position = Vector(pixelPosition.getX() * scale.getX(), pixelPosition.getY() * scale.getY(), 0, 1);
}

void Mouse::pushMotionEvent() {
    Display& display = Singleton<Display>::getInstance();
    const Display::EventQueue& events = display.getEvents();
    for (int index = 0; index < display.getEventCount(); ++index) {
        if (events[index].type == SDL_MOUSEMOTION) {
            return;
        }
    }
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    // The window's pixels, as SDL's own motions have them.
    motion.motion.x = static_cast<Uint16>(pixelPosition.getX());
    motion.motion.y = static_cast<Uint16>(pixelPosition.getY());
    display.pushEvent(motion);
}

bool Mouse::isInside(const Vector& corner, const Vector& size) const {
    return corner.getX() <= position.getX() && position.getX() <= corner.getX() + size.getX() &&
           corner.getY() <= position.getY() && position.getY() <= corner.getY() + size.getY();
}

bool Mouse::hasFocus() { return (SDL_GetAppState() & SDL_APPMOUSEFOCUS) != 0; }

void Mouse::setCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

}  // namespace nuvra::input
