#pragma once

#include <memory>

#include "Nuvra/GUI/Button.h"

namespace nuvra::gui {

class Image;

// A button without caption that shows the arrow "tArrow", drawn pointing up,
// turned to one of four directions, in a square centred in the button that
// moves a unit right and down while the button is held.
class ArrowButton : public Button {
public:
    enum DIRECTION : unsigned int { UP = 0, DOWN = 1, LEFT = 2, RIGHT = 3 };

    ArrowButton(const core::Vector& position, unsigned int direction, const core::Vector& size);
    ~ArrowButton() override;

    // The arrow is a square 4 smaller than the button's shorter side, never below 0.
    void setSize(const core::Vector& value) override;
    // The arrow dims with the caption.
    void setActive(bool value) override;
    // Moves the arrow even while the button is inactive.
    void setPressed(bool value, bool notify) override;

    // Any value is kept; one that is no direction leaves the arrow as it lies.
    virtual void setDirection(unsigned int value);

protected:
    unsigned int direction = UP;
    std::unique_ptr<Image> arrow;
};

}  // namespace nuvra::gui
