/*
 * Holds a scroll step, keeps the thumb in line with it and announces it. Arrow clicks, wheel
 * turns, drags and a new total all end in setStep, which clamps, places the thumb and sends
 * "Scrolled", so a listener needs only that message. A drag starts with the thumb's "Pressed" in
 * receive; handleInput then passes pointer motions to dragTo, and the release goes through the
 * thumb, whose "Clicked" ends the drag. The thumb's length follows from the track's, and its
 * position from both, so sizes are set before places.
 */
#include "Nuvra/GUI/ScrollBar.h"

#include <algorithm>
#include <cmath>

#include "Nuvra/Core/Logger.h"
#include "Nuvra/GUI/ArrowButton.h"
#include "Nuvra/GUI/Field.h"
#include "Nuvra/Input/Mouse.h"

namespace nuvra::gui {

using core::Singleton;
using core::Vector;

namespace {

// Between each arrow button and the track.
constexpr float GAP = 3;

// Halves away from zero.
float nearest(float value) { return std::round(value); }

}  // namespace

ScrollBar::ScrollBar(const Vector& position, const Vector& size, int visibleSteps, int totalSteps, int step)
    : Container(position, size) {
    connect(this);
    const float width = size.getX();
    // A bar 20 wide and 246 long leaves 246 - 40 - 6 = 200 between the two square buttons.
    const float trackLength = size.getY() - 2 * width - 2 * GAP;
    track = std::make_unique<Field>(Vector(0, width + GAP), Vector(width, trackLength));
    add(track.get());
    track->connect(this);
    // This place and length are provisional; setTotalSteps below works out both from the steps.
    thumb = std::make_unique<Button>(Vector(0, width), video::Text(), Vector(width, trackLength));
    add(thumb.get());
    thumb->connect(this);
    upButton = std::make_unique<ArrowButton>(ZERO_VECTOR, ArrowButton::UP, Vector(width, width));
    add(upButton.get());
    upButton->connect(this);
    downButton = std::make_unique<ArrowButton>(Vector(0, size.getY() - width), ArrowButton::DOWN,
                                               Vector(width, width));
    add(downButton.get());
    downButton->connect(this);
    // Must precede setTotalSteps, whose thumb length and clamping read it.
    this->visibleSteps = visibleSteps;
    setTotalSteps(totalSteps);
    setStep(step);
}

ScrollBar::~ScrollBar() {
    // Reverse order of adding, which the declaration order of the members would not give.
    downButton.reset();
    upButton.reset();
    thumb.reset();
    track.reset();
}

bool ScrollBar::handleInput() {
    if (!dragged) {
        return Container::handleInput();
    }
    const input::Mouse& mouse = Singleton<input::Mouse>::getInstance();
    if (mouse.isReleased(SDL_BUTTON_LEFT)) {
        // The parts get no input during a drag, so the thumb has not noticed the pointer leaving
        // it and its hover is cleared here.
        if (!mouse.isInside(thumb->getAbsolutePosition(), thumb->getSize())) {
            thumb->setHovered(false);
        }
        // The thumb's "Clicked" ends the drag.
        thumb->setPressed(false, true);
    } else if (mouse.isMoved()) {
        dragTo(mouse.getPosition().getY());
    }
    return true;
}

void ScrollBar::setSize(const Vector& value) {
    Component::setSize(value);
    updateLayout();
}

void ScrollBar::letGo() {
    if (dragged) {
        setDragged(false);
        thumb->letGo();
    }
}

void ScrollBar::updateLayout() {
    const float width = getSize().getX();
    upButton->setSize(Vector(width, width));
    track->setPosition(Vector(0, width + GAP));
    track->setSize(Vector(width, getSize().getY() - 2 * width - 2 * GAP));
    // Follows the track's resize because getThumbLength reads the track's new length. The y
    // carried over in the next call is replaced by placeThumb.
    thumb->setSize(Vector(width, getThumbLength()));
    thumb->setPosition(Vector(0, thumb->getPosition().getY()));
    placeThumb();
    downButton->setPosition(Vector(0, getSize().getY() - width));
    downButton->setSize(Vector(width, width));
}

void ScrollBar::receive(const core::Message& message) {
    const core::Messenger* sender = message.getSender();
    if (message.is("WheelUpPressed")) {
        setStep(step - WHEEL_STEPS);
    } else if (message.is("WheelDownPressed")) {
        setStep(step + WHEEL_STEPS);
    } else if (message.is("Pressed") && sender == thumb.get()) {
        setDragged(true);
        // The starting y and step stay fixed for the whole drag. Each motion is measured from
        // them, so rounding does not add up from one motion to the next.
        dragStartY = Singleton<input::Mouse>::getInstance().getPosition().getY();
        dragStartStep = step;
    } else if (message.is("Clicked")) {
        if (sender == upButton.get()) {
            setStep(step - 1);
        } else if (sender == downButton.get()) {
            setStep(step + 1);
        } else if (sender == thumb.get()) {
            setDragged(false);
        }
    }
}

void ScrollBar::setStep(int value) {
    // The lower bound is applied last, so it wins when the content fits: 5 visible of 3 gives an
    // upper bound of -2, and the step becomes 0.
    step = std::max(std::min(value, totalSteps - visibleSteps), 0);
    placeThumb();
    send("Scrolled");
}

int ScrollBar::getStep() const { return step; }

void ScrollBar::setTotalSteps(int value) {
    if (value < 0) {
        NUVRA_WARNING("Given value for totalSteps is too low. Changing to lower bound.");
        value = 0;
    }
    totalSteps = value;
    // The length comes before setStep, which places the thumb by it and fits the old step into the
    // new range: with 10 visible, a total cut from 100 to 50 pulls step 80 back to 40.
    thumb->setSize(Vector(thumb->getSize().getX(), getThumbLength()));
    thumb->setPosition(Vector(thumb->getPosition().getX(), track->getPosition().getY()));
    setStep(step);
}

int ScrollBar::getTotalSteps() const { return totalSteps; }

void ScrollBar::setVisibleSteps(int value) { visibleSteps = value; }

int ScrollBar::getVisibleSteps() const { return visibleSteps; }

// Negative when the content fits, which setStep turns into 0.
void ScrollBar::scrollToEnd() { setStep(totalSteps - visibleSteps); }

void ScrollBar::scrollToStart() { setStep(0); }

Button* ScrollBar::getThumb() const { return thumb.get(); }

ArrowButton* ScrollBar::getUpButton() const { return upButton.get(); }

ArrowButton* ScrollBar::getDownButton() const { return downButton.get(); }

Field* ScrollBar::getTrack() const { return track.get(); }

bool ScrollBar::isDragged() const { return dragged; }

void ScrollBar::setDragged(bool value) {
    dragged = value;
    holdPointer(value);
}

void ScrollBar::setDragStartY(int value) { dragStartY = static_cast<float>(value); }

float ScrollBar::getTrackLength() const { return track->getSize().getY(); }

float ScrollBar::getThumbLength() const {
    // 10 visible of 40 on a track of 200 give a quarter, a thumb of 50. 1 of 100 would give 2 and
    // is raised to the bar's width, so the thumb stays large enough to grab. The inner maximum
    // avoids dividing by 0 for empty content.
    const float shown =
        std::min(static_cast<float>(visibleSteps) / static_cast<float>(std::max(totalSteps, 1)), 1.0f);
    return nearest(std::max(getTrackLength() * shown, getSize().getX()));
}

float ScrollBar::getStepDistance() const {
    // A track of 200 with a thumb of 50 and 30 steps to go gives 5 units a step.
    return (getTrackLength() - thumb->getSize().getY()) /
           static_cast<float>(std::max(totalSteps - visibleSteps, 1));
}

void ScrollBar::placeThumb() {
    const float room = getTrackLength() - thumb->getSize().getY();
    // Rounded down to a whole unit: a room of 150 with 40 steps to go puts step 1 at floor(3.75) =
    // 3, and step 40 at 150, the end of the track.
    const float offset = std::floor(room * static_cast<float>(step) /
                                    static_cast<float>(std::max(totalSteps - visibleSteps, 1)));
    thumb->setPosition(Vector(thumb->getPosition().getX(), track->getPosition().getY() + offset));
}

void ScrollBar::dragTo(float pointerY) {
    const float distance = getStepDistance();
    // A thumb as long as its track, or longer, has nowhere to go.
    if (distance <= 0) {
        return;
    }
    const float movement = pointerY - dragStartY;
    int steps = 0;
    if (movement > 0) {
        // Adding half a distance before rounding makes even a tiny movement count. With a distance
        // of 5, a movement of 1 gives 0.7 and so 1 step, 5 gives 1.5 and so 2, and 12 gives 2.9
        // and so 3; upward movements mirror this.
        steps = static_cast<int>(nearest((movement + distance / 2) / distance));
    } else if (movement < 0) {
        steps = static_cast<int>(nearest((movement - distance / 2) / distance));
    }
    setStep(dragStartStep + steps);
}

}  // namespace nuvra::gui
