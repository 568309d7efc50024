/*
 * Turns presses, drags and arrow clicks into a fraction and shows it as a bar and a percentage.
 * Each of these paths ends in setValue, which clamps the number, resizes the bar and rewrites the
 * label; the user's paths then send "Slided" themselves, so a value set by the owner stays silent.
 * A drag begins in receive with the field's press, after which handleInput follows the pointer
 * until the left release. The field, bar and label must exist before the first setValue, which
 * uses all three.
 */
#include "Nuvra/GUI/PercentageSlider.h"

#include <algorithm>
#include <cmath>

#include "Nuvra/Core/Color.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/GUI/ArrowButton.h"
#include "Nuvra/GUI/Field.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/Surface.h"
#include "Nuvra/Input/Mouse.h"

namespace nuvra::gui {

using core::Singleton;
using core::Vector;

namespace {

// The buttons' width, and the room between each button and the field.
constexpr float BUTTON_WIDTH = 15;
constexpr float GAP = 3;
// Between the field's edges and the bar.
constexpr float BAR_MARGIN = 3;
constexpr double STEP = 0.01;

}  // namespace

PercentageSlider::PercentageSlider(const Vector& position, const Vector& size, float value)
    : Container(position, size) {
    connect(this);
    const float width = size.getX();
    const float height = size.getY();
    const Vector fieldPosition(BUTTON_WIDTH + GAP, 0);
    // A slider 200 wide leaves the field 200 - 2 * (15 + 3) = 164, starting at x 18.
    const Vector fieldSize(width - 2 * (BUTTON_WIDTH + GAP), height);
    field = std::make_unique<Field>(fieldPosition, fieldSize);
    add(field.get());
    field->connect(this);
    bar = std::make_unique<Surface>(fieldPosition + Vector(BAR_MARGIN, BAR_MARGIN, 0, 0),
                                    fieldSize - Vector(2 * BAR_MARGIN, 2 * BAR_MARGIN, 0, 0), "tBar",
                                    core::Color::White);
    add(bar.get());
    // The bar and the label lie over the field. Disabled, they let a press through to it, and the
    // drag depends on that press.
    bar->setEnabled(false);
    label = std::make_unique<Label>(fieldPosition, video::Text(), fieldSize, 0, video::Text::DEFAULT_SIZE,
                                    video::Text::DEFAULT_FONT);
    add(label.get());
    label->setAlignment(4);
    label->setEnabled(false);
    leftButton = std::make_unique<ArrowButton>(ZERO_VECTOR, ArrowButton::LEFT, Vector(BUTTON_WIDTH, height));
    add(leftButton.get());
    leftButton->connect(this);
    rightButton = std::make_unique<ArrowButton>(Vector(width - BUTTON_WIDTH, 0), ArrowButton::RIGHT,
                                                Vector(BUTTON_WIDTH, height));
    add(rightButton.get());
    rightButton->connect(this);
    setValue(value);
}

PercentageSlider::~PercentageSlider() {
    rightButton.reset();
    leftButton.reset();
    label.reset();
    bar.reset();
    field.reset();
}

bool PercentageSlider::handleInput() {
    if (!dragged) {
        return Container::handleInput();
    }
    const input::Mouse& mouse = Singleton<input::Mouse>::getInstance();
    if (mouse.isReleased(SDL_BUTTON_LEFT)) {
        setDragged(false);
    } else if (mouse.isMoved()) {
        takeValueFromPointer();
        // After send answers false nothing more of the slider is touched; receive keeps the same
        // rule before bringToFront.
        if (!send("Slided")) {
            return true;
        }
    }
    // The children still get the event during a drag. Whether or not one takes it, the slider
    // reports it as consumed.
    if (!Container::handleInput()) {
        clearHover();
    }
    return true;
}

void PercentageSlider::setHint(const video::Text& text, bool parseMarkup) {
    Component::setHint(text, parseMarkup);
    field->setHint(text, parseMarkup);
    leftButton->setHint(text, parseMarkup);
    rightButton->setHint(text, parseMarkup);
}

void PercentageSlider::letGo() { setDragged(false); }

void PercentageSlider::receive(const core::Message& message) {
    const core::Messenger* sender = message.getSender();
    if (message.is("Pressed") && sender == field.get()) {
        setDragged(true);
        // The value jumps to the pointer at once, so a press without any motion already sets it.
        takeValueFromPointer();
        if (send("Slided")) {
            bringToFront();
        }
    } else if (message.is("Clicked") && sender == leftButton.get()) {
        step(-1);
    } else if (message.is("Clicked") && sender == rightButton.get()) {
        step(1);
    }
}

float PercentageSlider::getValue() const { return value; }

void PercentageSlider::setValue(float value) {
    this->value = std::clamp(value, 0.0f, 1.0f);
    // With a field 164 wide the full bar is 158, so a value of 0.25 gives round(39.5) = 40, and
    // the label reads 25%.
    const float barWidth = std::round((field->getSize().getX() - 2 * BAR_MARGIN) * this->value);
    bar->setSize(Vector(barWidth, bar->getSize().getY()));
    label->setText(video::Text(core::toString(static_cast<int>(std::round(100 * this->value))) + "%"), true);
}

void PercentageSlider::setDragged(bool value) {
    dragged = value;
    holdPointer(value);
}

void PercentageSlider::takeValueFromPointer() {
    // The full bar is 6 narrower than the field, and 4 more units are taken off so that 1 is
    // reached just before its end. A field 164 wide gives a room of 154, and an offset of 77 gives
    // 0.5.
    const float room = field->getSize().getX() - 10;
    // A slider too narrow for the mapping stays at 0 rather than divide by nothing.
    if (room <= 0) {
        setValue(0);
        return;
    }
    const float offset =
        Singleton<input::Mouse>::getInstance().getPosition().getX() - bar->getAbsolutePosition().getX();
    // The offset is limited before the division, so a pointer dragged past either side gives
    // exactly 0 or 1.
    setValue(std::clamp(offset, 0.0f, room) / room);
}

void PercentageSlider::step(double direction) {
    // A click that cannot change the value sends no "Slided". Just short of an end the step is cut
    // by setValue: 0.995 goes up to 1.
    if ((direction < 0 && value <= 0) || (direction > 0 && value >= 1)) {
        return;
    }
    setValue(static_cast<float>(static_cast<double>(value) + direction * STEP));
    send("Slided");
}

}  // namespace nuvra::gui
