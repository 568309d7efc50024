/*
 * Turns mouse and keyboard input into presses and clicks. The button listens to itself: its
 * "Pressed" and "Released" messages come back through receive, which calls setPressed, and that
 * sends "Clicked" when a held button is released with notification. Mouse and shortcut keys thus
 * share one path. A listener may destroy the button during a send, so the code either returns
 * right after sending or checks the result first.
 */
#include "Nuvra/GUI/Button.h"

#include "Nuvra/Core/Color.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/Surface.h"
#include "Nuvra/Input/Keyboard.h"
#include "Nuvra/Input/Mouse.h"

namespace nuvra::gui {

using core::Color;
using core::Singleton;
using core::Vector;

namespace {

// Where the caption sits, and where it sits while the button is held down.
const Vector CAPTION_POSITION(5, 0);
const Vector PRESSED_CAPTION_POSITION(6, 0);

}  // namespace

Button::Button(const Vector& position, const video::Text& caption, const Vector& size)
    : Container(position, size) {
    // First, so the button has reacted to its own events before any other listener hears them.
    connect(this);
    pane = std::make_unique<Surface>(ZERO_VECTOR, size, "tPane", Color::White);
    add(pane.get());
    pane->setEnabled(false);
    label = std::make_unique<Label>(CAPTION_POSITION, caption, size - Vector(10, 0, 0, 0), 0,
                                    video::Text::DEFAULT_SIZE, video::Text::DEFAULT_FONT);
    add(label.get());
    label->setEnabled(false);
    label->setAlignment(4);
    label->setEllipsisMode(true);
    highlight = std::make_unique<Surface>(ZERO_VECTOR, size, "tHighlight", Color::White);
    add(highlight.get());
    highlight->setEnabled(false);
    highlight->setShown(false, true);
}

Button::~Button() {
    highlight.reset();
    label.reset();
    pane.reset();
}

bool Button::handleInput() {
    if (active) {
        const input::Keyboard& keyboard = Singleton<input::Keyboard>::getInstance();
        // The first shortcut with an event wins and the input counts as handled. Returning at once
        // also ends the loop over the shortcuts before a listener's changes to the button can
        // matter.
        for (SDLKey key : shortcuts) {
            if (keyboard.isPressed(key)) {
                send("Pressed");
                return true;
            }
            if (keyboard.isReleased(key)) {
                send("Released");
                return true;
            }
        }
    }
    if (Component::handleInput()) {
        return true;
    }
    if (!pressed) {
        return false;
    }
    // Held down with the pointer elsewhere: nothing else is hovered, and a
    // release there lets the button go without a click.
    clearHover();
    if (Singleton<input::Mouse>::getInstance().isReleased(SDL_BUTTON_LEFT)) {
        // Without notification, so letting go outside the button is not a click.
        setPressed(false, false);
    }
    return true;
}

void Button::setSize(const Vector& value) {
    Component::setSize(value);
    pane->setSize(value);
    label->setSize(value);
    highlight->setSize(value);
}

void Button::setHovered(bool value) {
    highlight->setShown(active && value, true);
    Component::setHovered(value);
}

void Button::letGo() {
    if (pressed) {
        setPressed(false, false);
    }
}

void Button::addShortcut(SDLKey key) { shortcuts.push_back(key); }

video::Text Button::getCaption() const { return label->getText().getLine(0); }

Label* Button::getLabel() const { return label.get(); }

bool Button::isActive() const { return active; }

bool Button::isPressed() const { return pressed; }

void Button::receive(const core::Message& message) {
    // Messages from other senders are ignored, so another button's "Pressed" cannot press this
    // one.
    if (!active || message.getSender() != this) {
        return;
    }
    if (message.is("Pressed")) {
        setPressed(true, true);
        // Still safe to call here, as pressing sends no message that could destroy the button.
        bringToFront();
    } else if (message.is("Released")) {
        setPressed(false, true);
    }
}

void Button::setCaption(const std::string& caption) { label->setText(video::Text(caption), true); }

void Button::setActive(bool value) {
    label->setColor(value ? Color::White : Color::DarkGray);
    active = value;
}

void Button::setPressed(bool value, bool notify) {
    if (!active) {
        return;
    }
    if (value) {
        pane->setTexture("tField");
        label->setPosition(PRESSED_CAPTION_POSITION);
        pressed = true;
        holdPointer(true);
        return;
    }
    pane->setTexture("tPane");
    label->setPosition(CAPTION_POSITION);
    // The capture is given up before "Clicked" goes out, so a listener that opens something else
    // does not find the pointer still held.
    holdPointer(false);
    // A release without an earlier press gives no click. When send returns false the button is
    // gone, and writing pressed below would touch freed memory.
    if (pressed && notify && !send("Clicked")) {
        return;
    }
    pressed = false;
}

}  // namespace nuvra::gui
