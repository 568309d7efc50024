#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "Nuvra/GUI/Container.h"
#include "Nuvra/Video/Text.h"

namespace nuvra::gui {

class Label;
class Surface;

// The push button of every menu and dialog: a pane, a centred caption that
// ends in "..." when it does not fit, and a highlight while hovered. The left
// mouse button or one of its shortcut keys presses it; a release over it
// completes the click, which its listeners see as "Pressed", "Clicked" (the
// button still pressed) and "Released", in that order. A press that ends with
// the pointer outside gives only "Pressed". An inactive button shows its
// caption dark grey, never turns pressed and never sends "Clicked"; its mouse
// events still reach its listeners.
class Button : public Container {
public:
    Button(const core::Vector& position, const video::Text& caption, const core::Vector& size = DEFAULT_SIZE);
    ~Button() override;

    // Shortcut keys first; a pressed button takes every event until the left
    // button goes up, the pointer outside it hovering nothing.
    bool handleInput() override;
    // The pane, the caption and the highlight all take the whole size.
    void setSize(const core::Vector& value) override;
    // The highlight shows while hovered and active.
    void setHovered(bool value) override;
    // A pressed button goes up without a click.
    void letGo() override;

    // Keys that act like the left mouse button while the button is active, tried in this order.
    virtual void addShortcut(SDLKey key);
    // The first line of the caption.
    virtual video::Text getCaption() const;
    virtual Label* getLabel() const;
    virtual bool isActive() const;
    virtual bool isPressed() const;
    // Its own "Pressed" presses and raises it, its own "Released" releases it.
    void receive(const core::Message& message) override;
    // With markup.
    virtual void setCaption(const std::string& caption);
    // The caption white or dark grey; the highlight follows at the next hover change.
    virtual void setActive(bool value);
    // Nothing while inactive. Pressed shows the field skin and the caption a
    // unit to the right, and takes the root's capture; a release with
    // notification of a pressed button sends "Clicked" before the button stops
    // being pressed.
    virtual void setPressed(bool value, bool notify);

protected:
    std::unique_ptr<Surface> pane;
    bool active = true;
    std::unique_ptr<Surface> highlight;
    std::vector<SDLKey> shortcuts;
    std::unique_ptr<Label> label;
    bool pressed = false;
};

}  // namespace nuvra::gui
