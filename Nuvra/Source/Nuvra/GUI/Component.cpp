/*
 * Gives an interface element its place, fade, hint and mouse events. Input makes the element
 * hovered and goes out as named messages, sent at once; a listener may destroy the element in
 * answer, which send reports with false, and after that no member may be touched. Requests that
 * change the root's lists go through its message queue instead. The static root pointer is shared:
 * getGUI demands a root, while code that must also run without one, such as destruction and
 * hiding, tests the pointer itself.
 */
#include "Nuvra/GUI/Component.h"

#include <SDL.h>

#include <algorithm>

#include "Nuvra/Core/Logger.h"
#include "Nuvra/GUI/Container.h"
#include "Nuvra/GUI/GUI.h"
#include "Nuvra/Input/Mouse.h"
#include "Nuvra/System/Clock.h"
#include "Nuvra/Video/Display.h"

namespace nuvra::gui {

using core::Message;
using core::Singleton;
using core::Vector;
using input::Mouse;

GUI* Component::gui = nullptr;

Component::Component(const Vector& position, const Vector& size)
    : absolutePosition(position), size(size), position(position) {}

Component::~Component() {
    // Read directly: a destructor must not throw for want of a root.
    if (gui != nullptr) {
        gui->forget(this);
    }
    // The container would otherwise keep a freed pointer for its next walk.
    if (parent != nullptr) {
        // Virtual calls that remove makes on this object now reach Component's own versions, so a
        // letGo overridden in a derived class no longer runs.
        parent->remove(this);
    }
}

bool Component::handleInput() {
    Mouse& mouse = Singleton<Mouse>::getInstance();
    if (!mouse.isMouseEvent() || !isMouseOver()) {
        return blockingInput;
    }
    getGUI().setHoveredComponent(this);
    if (mouse.isPressed()) {
        handlePress(mouse.getButton());
    } else if (mouse.isReleased()) {
        handleRelease(mouse.getButton());
    }
    return true;
}

void Component::handlePress(unsigned int button) {
    switch (button) {
        case SDL_BUTTON_LEFT: {
            if (!send("Pressed")) {
                return;
            }
            // A press recorded at 1000 ticks and the next at 1500 make a double press; at 1501 it
            // is a single one. The time is recorded after a double press too, so a third quick
            // press makes another.
            system::Clock& clock = Singleton<system::Clock>::getInstance();
            // Unsigned, so the difference stays right across the tick count's wrap.
            if (leftPressRecorded && clock.getTicks() - lastPressTime <= DOUBLE_PRESS_TIME &&
                !send("DoublePressed")) {
                return;
            }
            lastPressTime = clock.getTicks();
            leftPressRecorded = true;
            break;
        }
        case SDL_BUTTON_RIGHT:
            send("RightPressed");
            break;
        case SDL_BUTTON_WHEELUP:
            send("WheelUpPressed");
            break;
        case SDL_BUTTON_WHEELDOWN:
            send("WheelDownPressed");
            break;
        default:
            break;
    }
}

void Component::handleRelease(unsigned int button) {
    if (button == SDL_BUTTON_LEFT) {
        send("Released");
    } else if (button == SDL_BUTTON_RIGHT) {
        send("RightReleased");
    }
}

void Component::update(unsigned int elapsedMilliseconds) {
    // The added one keeps a fade time of 0 from dividing by zero, and is added as a double so that
    // the largest fade time cannot wrap. With 250, a pass of 50 milliseconds moves alpha by 50 /
    // 251, about 0.2. An alpha of -1 fits neither branch and stays.
    const double step = static_cast<double>(elapsedMilliseconds) / (static_cast<double>(fadeTime) + 1);
    if (shown && alpha >= 0 && alpha < 1) {
        alpha = static_cast<float>(std::min(1.0, alpha + step));
    } else if (!shown && alpha > 0 && alpha <= 1) {
        alpha = static_cast<float>(std::max(0.0, alpha - step));
    }
}

void Component::bringToFront() { getGUI().postMessage(makeRequest("BringToFront")); }

void Component::center() {
    if (parent == nullptr) {
        return;
    }
    Vector centered = (parent->getSize() - getSize()) / 2;
    setPosition(centered.round());
}

void Component::communicate() {}

const Vector& Component::getAbsolutePosition() const { return absolutePosition; }

const video::Text& Component::getHint() const { return hint; }

Container* Component::getParent() const { return parent; }

const Vector& Component::getPosition() const { return position; }

unsigned int Component::getFadeTime() const { return fadeTime; }

float Component::getAlpha() const {
    if (alpha >= 0 && alpha <= 1) {
        return alpha;
    }
    if (!shown) {
        return 0;
    }
    // A shown component without an alpha of its own fades along with its ancestors, as the call
    // climbs to the first one that decides.
    return parent != nullptr ? parent->getAlpha() : 1;
}

const Vector& Component::getSize() const { return size; }

GUI& Component::getGUI() const {
    if (gui == nullptr) {
        NUVRA_ERROR("GUI not available.");
    }
    return *gui;
}

bool Component::isHoveredComponent() const { return getGUI().getHoveredComponent() == this; }

bool Component::isHovered() const { return hovered; }

bool Component::isEnabled() const { return enabled; }

bool Component::isBlockingInput() const { return blockingInput; }

bool Component::isOnScreen() const { return isRectangleOnScreen(getAbsolutePosition(), getSize()); }

bool Component::isRectangleOnScreen(const Vector& corner, const Vector& extent) const {
    const Vector& screen = Singleton<video::Display>::getInstance().getVirtualResolution();
    // A rectangle 20 wide at x = -20 still touches the left edge and counts; at -21 it does not.
    return corner.getX() <= screen.getX() && corner.getY() <= screen.getY() &&
           corner.getX() + extent.getX() >= 0 && corner.getY() + extent.getY() >= 0;
}

bool Component::isAlwaysUpdated() const { return alwaysUpdated; }

bool Component::isKeptOnTop() const { return keptOnTop; }

bool Component::isMouseOver() const {
    return Singleton<Mouse>::getInstance().isInside(getAbsolutePosition(), getSize());
}

bool Component::isShown() const { return shown; }

void Component::move(const Vector& offset) { setPosition(getPosition() + offset); }

void Component::postMessage(const Message& message) { getGUI().postMessage(message); }

void Component::updateAbsolutePosition() {
    // Relies on the parent's absolute position being current, so updates must run from the top
    // down: (4, 4) in a parent at (100, 50) gives (104, 54).
    absolutePosition = getPosition();
    if (parent != nullptr) {
        absolutePosition += parent->getAbsolutePosition();
    }
}

void Component::setFadeTime(unsigned int milliseconds) { fadeTime = milliseconds; }

void Component::setAlpha(float value) {
    alpha = value;
    // An own alpha needs update to step it; -1 ends that need, except for a component that is
    // always updated.
    if (value != -1) {
        postMessage(makeRequest("InsertUpdater"));
    } else if (!alwaysUpdated) {
        postMessage(makeRequest("RemoveUpdater"));
    }
}

void Component::setSize(const Vector& value) { size = value; }

void Component::setHint(const video::Text& text, bool parseMarkup) {
    // Parsed apart, so that bad markup leaves the hint as it was.
    video::Text parsed = text;
    if (parseMarkup) {
        parsed.parse();
    }
    // Stored before the event, so listeners already read the new hint through getHint.
    hint = parsed;
    if (!send("HintChanged")) {
        return;
    }
    if (isHoveredComponent()) {
        getGUI().setHint(hint);
    }
}

void Component::setHovered(bool value) {
    hovered = value;
    send(value ? "Hovered" : "Unhovered");
}

void Component::setEnabled(bool value) { enabled = value; }

void Component::setBlockingInput(bool value) { blockingInput = value; }

void Component::setParent(Container* value) { parent = value; }

void Component::setAlwaysUpdated(bool value) {
    alwaysUpdated = value;
    if (value) {
        postMessage(makeRequest("InsertUpdater"));
    } else if (alpha == -1) {
        // An own alpha still needs its fade steps, so the updater goes only when there is none.
        postMessage(makeRequest("RemoveUpdater"));
    }
}

void Component::setPosition(const Vector& value) {
    position = value;
    // Virtual, so moving a container carries its descendants along.
    updateAbsolutePosition();
}

void Component::setKeptOnTop(bool value) {
    keptOnTop = value;
    if (parent != nullptr) {
        // Put in again under its new flag, since inserting relies on the kept-on-top children
        // standing together at the end of the list.
        parent->bringChildToFront(this);
    }
}

void Component::setShown(bool value, bool notify) {
    // Setting the same state again sends nothing and interrupts nothing.
    if (value == shown) {
        return;
    }
    shown = value;
    if (notify && !send(value ? "Shown" : "Hidden")) {
        return;
    }
    if (!value) {
        stopInteraction();
    }
}

void Component::letGo() {}

void Component::clearHover() { getGUI().setHoveredComponent(nullptr); }

void Component::hover() { getGUI().setHoveredComponent(this); }

void Component::stopInteraction() {
    letGo();
    // Parts are hidden in constructors, when a root need not exist yet, so its absence is no error
    // here.
    if (gui != nullptr) {
        gui->releaseBelow(this);
    }
}

void Component::holdPointer(bool value) {
    if (value) {
        getGUI().capture(this);
    } else if (gui != nullptr) {
        gui->releaseCapture(this);
    }
}

Message Component::makeRequest(const std::string& name) { return Message(name, this, &getGUI(), nullptr); }

}  // namespace nuvra::gui
