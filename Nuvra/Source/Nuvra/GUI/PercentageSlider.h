#pragma once

#include <memory>

#include "Nuvra/GUI/Container.h"

namespace nuvra::gui {

class ArrowButton;
class Field;
class Label;
class Surface;

// A horizontal slider for a fraction from 0 to 1: a bar over a field, as
// long as the fraction of the field, with the percentage over it ("25%"),
// between a left and a right arrow button that step by one hundredth. A press
// on the field starts a drag that follows the pointer until the left button
// goes up anywhere. Every change the user makes sends "Slided"; the owner
// then reads getValue. The parts are laid out once, for the size it is made
// with.
class PercentageSlider : public Container {
public:
    PercentageSlider(const core::Vector& position, const core::Vector& size, float value);
    ~PercentageSlider() override;

    // While dragging it takes every event, wherever the pointer is.
    bool handleInput() override;
    // The field and both buttons get the hint too.
    void setHint(const video::Text& text, bool parseMarkup) override;
    // Ends a drag.
    void letGo() override;

    // The field's press starts the drag, the buttons' clicks step.
    void receive(const core::Message& message) override;

    float getValue() const;
    // Limited to 0 ... 1; sends nothing.
    void setValue(float value);

protected:
    std::unique_ptr<Surface> bar;
    std::unique_ptr<ArrowButton> leftButton;
    std::unique_ptr<Field> field;
    float value = 0;
    std::unique_ptr<Label> label;
    bool dragged = false;
    std::unique_ptr<ArrowButton> rightButton;

private:
    // A drag takes the root's capture.
    void setDragged(bool value);
    // 0 at the bar's left edge, 1 four units before the full bar's right end.
    void takeValueFromPointer();
    // One hundredth up or down, unless already at that end.
    void step(double direction);
};

}  // namespace nuvra::gui
