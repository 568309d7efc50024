#pragma once

#include "Nuvra/GUI/Container.h"

namespace nuvra::gui {

// A container over the whole window: the base of the client's screens, which
// add their panels to it. It listens to the root from its construction to its
// destruction, takes the root's size whenever the root sends "Resized", and
// lays its children out again when its size has changed. It fades with its
// shown state, and a request of a child to come to the front stops at the
// screen, so the screens keep their order in the root.
class Screen : public Container {
public:
    // As large as the display's virtual resolution; needs the root.
    Screen();

    // Lays the children out when the size differs from the current one.
    void setSize(const core::Vector& value) override;

    // Places the children; nothing here, derived screens do it.
    virtual void layout();
    // "Resized" from the root gives the screen the root's size; anything
    // else, and "Resized" from any other sender, is ignored.
    void receive(const core::Message& message) override;
};

}  // namespace nuvra::gui
