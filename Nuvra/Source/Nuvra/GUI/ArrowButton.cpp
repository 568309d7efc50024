/*
 * Puts a turned arrow image on top of a plain button and keeps it in step with the button's size,
 * activity and pressed state. Each override pairs the base class's work with the matching change
 * to the arrow.
 */
#include "Nuvra/GUI/ArrowButton.h"

#include <algorithm>
#include <iterator>

#include "Nuvra/Core/Color.h"
#include "Nuvra/GUI/Image.h"

namespace nuvra::gui {

using core::Color;
using core::Vector;

namespace {

// The arrow texture points up; each direction's turn of it.
constexpr unsigned int ORIENTATIONS[] = {
    Image::AS_STORED, Image::HALF_TURN, Image::QUARTER_TURN_COUNTER_CLOCKWISE, Image::QUARTER_TURN_CLOCKWISE};

}  // namespace

ArrowButton::ArrowButton(const Vector& position, unsigned int direction, const Vector& size)
    : Button(position, video::Text(), DEFAULT_SIZE) {
    arrow = std::make_unique<Image>(ZERO_VECTOR, ZERO_VECTOR, "tArrow");
    // Over the highlight.
    add(arrow.get());
    arrow->setEnabled(false);
    // The size is applied only now because setSize also resizes the arrow, which did not exist
    // while the base class was constructed.
    setSize(size);
    setDirection(direction);
}

ArrowButton::~ArrowButton() { arrow.reset(); }

void ArrowButton::setSize(const Vector& value) {
    Button::setSize(value);
    // A button of 30 by 20 gets an arrow of side 16; one of 3 by 3 would give -1 and gets 0.
    const float side = std::max(std::min(value.getX(), value.getY()) - 4, 0.0f);
    arrow->setSize(Vector(side, side));
    arrow->center();
}

void ArrowButton::setActive(bool value) {
    Button::setActive(value);
    arrow->setColor(value ? Color::White : Color::DarkGray);
}

void ArrowButton::setPressed(bool value, bool notify) {
    // First: a listener of the click may delete the button.
    arrow->center();
    if (value) {
        arrow->move(Vector(1, 1, 0, 0));
    }
    Button::setPressed(value, notify);
}

void ArrowButton::setDirection(unsigned int value) {
    direction = value;
    if (value < std::size(ORIENTATIONS)) {
        arrow->setOrientation(ORIENTATIONS[value]);
    }
}

}  // namespace nuvra::gui
