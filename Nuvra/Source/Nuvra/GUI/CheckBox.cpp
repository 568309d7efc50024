/*
 * Builds a toggle from two children, a button that takes the pointer and a cross image lying over
 * it. The button's messages arrive in receive, where a click flips the state, shows or hides the
 * cross and is passed on to listeners. The check box also listens to itself, so that a change of
 * its own hint reaches the button.
 */
#include "Nuvra/GUI/CheckBox.h"

#include "Nuvra/Core/Color.h"
#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Image.h"

namespace nuvra::gui {

using core::Color;
using core::Vector;

namespace {

// A size of 20 by 20 with a margin of 4 leaves a cross of 12 by 12, which centring puts at (4, 4).
Vector crossSize(const Vector& size) {
    return size - Vector(2 * CheckBox::CROSS_MARGIN, 2 * CheckBox::CROSS_MARGIN, 0, 0);
}

}  // namespace

CheckBox::CheckBox(const Vector& position, const Vector& size) : Container(position, size) {
    connect(this);
    box = std::make_unique<Button>(ZERO_VECTOR, video::Text(), size);
    add(box.get());
    box->connect(this);
    // After the box, so that it is drawn over it.
    cross = std::make_unique<Image>(ZERO_VECTOR, crossSize(size), "tCross");
    add(cross.get());
    cross->center();
    // Disabled, so the cross never takes the pointer from the box beneath it.
    cross->setEnabled(false);
    cross->setShown(false, true);
}

CheckBox::~CheckBox() {
    cross.reset();
    box.reset();
}

void CheckBox::setSize(const Vector& value) {
    Component::setSize(value);
    box->setSize(value);
    cross->setSize(crossSize(value));
    cross->center();
}

bool CheckBox::isChecked() const { return checked; }

void CheckBox::receive(const core::Message& message) {
    if (message.getSender() == this) {
        if (message.is("HintChanged")) {
            box->setHint(hint, false);
        }
        return;
    }
    if (!active || message.getSender() != box.get()) {
        return;
    }
    // The box raises itself on its own press first; the cross, raised after
    // it, stays in front of it.
    if (message.is("Pressed")) {
        cross->bringToFront();
    } else if (message.is("Clicked")) {
        setChecked(!checked);
        // False means a listener destroyed the check box, and the cross with it.
        if (send("Checked")) {
            cross->bringToFront();
        }
    }
}

void CheckBox::setChecked(bool value) {
    checked = value;
    cross->setShown(value, true);
}

void CheckBox::setActive(bool value) {
    cross->setColor(value ? Color::White : Color::DarkGray);
    active = value;
    box->setActive(value);
}

}  // namespace nuvra::gui
