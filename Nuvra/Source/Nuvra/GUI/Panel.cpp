/*
 * Builds a window from three owned children and turns a press on one of them into a drag of the
 * whole. The title bar's "Pressed" arrives in receive, which starts the drag; from then on
 * handleInput moves the panel itself until the left button is released or letGo is called.
 * Starting and ending both go through setDragged, so the flag and the hold on the pointer change
 * together.
 */
#include "Nuvra/GUI/Panel.h"

#include <SDL.h>

#include "Nuvra/GUI/Field.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/Pane.h"
#include "Nuvra/Input/Mouse.h"

namespace nuvra::gui {

using core::Vector;
using video::Text;

Panel::Panel(const Vector& position, const Vector& size, const std::string& titleText)
    : Container(position, size) {
    connect(this);
    setAlpha(1);
    const Vector titlePosition(TITLE_MARGIN, TITLE_MARGIN);
    background = std::make_unique<Pane>(Vector(0, 0), size);
    add(background.get());
    titleBar = std::make_unique<Field>(titlePosition, titleSize(size));
    add(titleBar.get());
    titleBar->connect(this);
    title = std::make_unique<Label>(titlePosition, Text(titleText), titleSize(size), 0, Text::DEFAULT_SIZE,
                                    Text::DEFAULT_FONT);
    add(title.get());
    // Input passes through the title to the bar under it, the drag handle.
    title->setEnabled(false);
    title->setAlignment(4);
}

Panel::~Panel() {
    // Reverse order of adding. Left to the member destructors, the declaration order would release
    // the title bar before the title.
    title.reset();
    titleBar.reset();
    background.reset();
}

bool Panel::handleInput() {
    input::Mouse& mouse = core::Singleton<input::Mouse>::getInstance();
    if (isDragged()) {
        if (mouse.isReleased(SDL_BUTTON_LEFT)) {
            setDragged(false);
        } else if (mouse.isMoved()) {
            // By position, not movement: the movement is in window pixels.
            setPosition(mouse.getPosition() - dragOffset);
        }
        // Keys and other buttons too: nothing reaches the children during a drag.
        return true;
    }
    // The press raises the panel without being consumed, so the same event still goes on to the
    // children below.
    if (mouse.isPressed(SDL_BUTTON_LEFT) && isMouseOver()) {
        bringToFront();
    }
    return Container::handleInput();
}

void Panel::setSize(const Vector& value) {
    Container::setSize(value);
    background->setSize(value);
    titleBar->setSize(titleSize(value));
    title->setSize(titleSize(value));
}

Text Panel::getTitle() const { return title->getText().getLine(0); }

bool Panel::isBackgroundShown() const { return background->isShown(); }

bool Panel::isDragged() const { return dragged; }

bool Panel::isTitleShown() const { return titleBar->isShown() && title->isShown(); }

void Panel::receive(const core::Message& message) {
    if (message.getSender() == titleBar.get() && movable && message.is("Pressed")) {
        setDragged(true);
    }
}

void Panel::setBackgroundAlpha(float value) { background->setAlpha(value); }

void Panel::setBackgroundShown(bool value) { background->setShown(value, true); }

void Panel::setTitle(const std::string& value) { title->setText(Text(value), true); }

void Panel::setMovable(bool value) { movable = value; }

void Panel::letGo() { setDragged(false); }

void Panel::setDragged(bool value) {
    dragged = value;
    if (value) {
        // A pointer at (130, 45) on a panel at (100, 40) gives (30, 5); when the pointer reaches
        // (150, 60) the panel goes to (120, 55), so the grabbed spot stays under the pointer.
        dragOffset = core::Singleton<input::Mouse>::getInstance().getPosition() - getPosition();
    }
    holdPointer(value);
}

void Panel::setTitleAlpha(float value) {
    titleBar->setAlpha(value);
    title->setAlpha(value);
}

void Panel::setTitleShown(bool value) {
    titleBar->setShown(value, true);
    title->setShown(value, true);
}

Vector Panel::titleSize(const Vector& panelSize) const {
    // A panel 200 wide gives 200 - 2 * 5 = 190.
    return Vector(panelSize.getX() - 2 * TITLE_MARGIN, TITLE_HEIGHT);
}

}  // namespace nuvra::gui
