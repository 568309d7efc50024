#pragma once

#include "Nuvra/Core/Component.h"
#include "Nuvra/GUI/Component.h"

namespace nuvra::gui {

// Puts something of the engine's per-frame kind, the 3D scene for one, into
// the interface's tree: its input handling, drawing and update run at the
// delegate's place among the panels. A delegate takes the root's size, also
// whenever the root sends "Resized"; it gets no input until its owner enables
// it and no update until its owner makes it always updated. The target is not
// owned.
class Delegate : public Component {
public:
    // Needs the root.
    explicit Delegate(core::Component* target);

    // The target's result; false without a target. A pointer's event the
    // target takes makes the delegate the hovered component.
    bool handleInput() override;
    void render() override;
    // The target's update only: the delegate itself does not fade.
    void update(unsigned int elapsedMilliseconds) override;

    // "Resized" from the root gives the delegate the root's size; anything
    // else, and "Resized" from any other sender, is ignored.
    void receive(const core::Message& message) override;

private:
    core::Component* target;
};

}  // namespace nuvra::gui
