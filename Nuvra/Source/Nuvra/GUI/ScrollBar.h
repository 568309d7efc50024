#pragma once

#include <memory>

#include "Nuvra/GUI/Container.h"

namespace nuvra::gui {

class ArrowButton;
class Button;
class Field;

// A vertical scroll bar. It scrolls nothing itself: it holds a step within
// 0 ... total steps - visible steps (0 when the content fits), shows it with a
// thumb on a track between an up and a down arrow button, and announces every
// setting of it with "Scrolled". An arrow click moves one step, the wheel
// three (over the bar's parts or over any component its owner connects to
// it), and the thumb follows the pointer while dragged. A drag moves at least
// one step for any movement, one more than the whole step distances covered.
class ScrollBar : public Container {
public:
    // How far a turn of the wheel scrolls.
    static constexpr int WHEEL_STEPS = 3;

    ScrollBar(const core::Vector& position, const core::Vector& size, int visibleSteps, int totalSteps,
              int step);
    ~ScrollBar() override;

    // While the thumb is dragged the parts get nothing: a motion moves the
    // step and the left button's release ends the drag.
    bool handleInput() override;
    void setSize(const core::Vector& value) override;
    // Ends a drag, the thumb going up without a click.
    void letGo() override;

    // Places the arrow buttons, the track and the thumb for the size and the steps.
    virtual void updateLayout();
    // The parts' clicks and presses and every wheel turn that reaches it.
    void receive(const core::Message& message) override;

    // Clamped; sends "Scrolled" also when the step stays.
    void setStep(int value);
    int getStep() const;
    // A negative total is taken as 0, with a warning; the step is clamped to
    // the new range and "Scrolled" sent.
    void setTotalSteps(int value);
    int getTotalSteps() const;
    // Takes effect with the next total, size or layout.
    void setVisibleSteps(int value);
    int getVisibleSteps() const;
    void scrollToEnd();
    void scrollToStart();

    Button* getThumb() const;
    ArrowButton* getUpButton() const;
    ArrowButton* getDownButton() const;
    Field* getTrack() const;
    bool isDragged() const;
    // A drag takes the root's capture.
    void setDragged(bool value);
    void setDragStartY(int value);

protected:
    std::unique_ptr<Button> thumb;
    std::unique_ptr<ArrowButton> downButton;
    bool dragged = false;
    std::unique_ptr<Field> track;
    float dragStartY = 0;
    std::unique_ptr<ArrowButton> upButton;
    int step = 0;
    int dragStartStep = 0;
    int totalSteps = 0;
    int visibleSteps = 0;

private:
    float getTrackLength() const;
    float getThumbLength() const;
    // The room the thumb travels in, per step; not above 0 when it cannot travel.
    float getStepDistance() const;
    // From the step, at the thumb's x.
    void placeThumb();
    void dragTo(float pointerY);
};

}  // namespace nuvra::gui
