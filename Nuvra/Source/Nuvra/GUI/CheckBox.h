#pragma once

#include <memory>

#include "Nuvra/GUI/Container.h"

namespace nuvra::gui {

class Button;
class Image;

// A square toggle: a button without caption with the cross "tCross" over it
// while checked. Each click by the user toggles it and sends "Checked"; the
// owner then asks isChecked. An inactive check box toggles nothing and draws
// its cross dark grey. Its hint also shows while the pointer is over the box.
class CheckBox : public Container {
public:
    // The size panels give their check boxes.
    static constexpr core::Vector STANDARD_SIZE{20, 20, 0, 1};
    // Between the box's edges and the cross.
    static constexpr float CROSS_MARGIN = 4;

    CheckBox(const core::Vector& position, const core::Vector& size);
    ~CheckBox() override;

    // The box takes the size, the cross the size less its margins, centred.
    void setSize(const core::Vector& value) override;

    virtual bool isChecked() const;
    // Its own hint goes to the box; the box's clicks toggle the check box.
    void receive(const core::Message& message) override;
    // Shows or hides the cross; sends nothing.
    virtual void setChecked(bool value);
    // The cross white or dark grey, and the box clickable or not.
    virtual void setActive(bool value);
    bool isActive() const { return active; }

protected:
    std::unique_ptr<Button> box;
    bool checked = false;
    std::unique_ptr<Image> cross;
    bool active = true;
};

}  // namespace nuvra::gui
