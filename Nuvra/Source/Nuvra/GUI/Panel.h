#pragma once

#include <memory>
#include <string>

#include "Nuvra/GUI/Container.h"
#include "Nuvra/Video/Text.h"

namespace nuvra::gui {

class Field;
class Label;
class Pane;

// The interface's window: a background pane over the whole panel, a title
// bar along its top and the title centred on it, in front of which the
// panels of the client add their widgets. A left press anywhere over the
// panel raises it above its siblings; a left press on the title bar of a
// movable panel drags it with the pointer until the left button is released
// (or the panel is hidden or removed), and while dragged the panel consumes
// every event, so its children get none. The panel listens to itself first, so a derived panel's receive also
// hears the panel's own "Shown" and "Hidden", and calls this receive first.
// The background, title bar and title are the panel's own; what a derived
// panel adds is deleted by that panel.
class Panel : public Container {
public:
    // The title's markup is parsed. Needs the root, since the panel fades.
    Panel(const core::Vector& position, const core::Vector& size, const std::string& title);
    ~Panel() override;

    bool handleInput() override;
    // The background takes the size, the title bar and the title the width;
    // the widgets of a derived panel stay as they are.
    void setSize(const core::Vector& value) override;
    // Ends a drag.
    void letGo() override;

    // The first line of the title; a title without a line is an error.
    virtual video::Text getTitle() const;
    virtual bool isBackgroundShown() const;
    virtual bool isDragged() const;
    // Both the title bar and the title.
    virtual bool isTitleShown() const;
    // "Pressed" from the title bar of a movable panel starts the drag.
    void receive(const core::Message& message) override;
    virtual void setBackgroundAlpha(float value);
    // Sends the background's "Shown" or "Hidden".
    virtual void setBackgroundShown(bool value);
    // The markup is parsed.
    virtual void setTitle(const std::string& value);
    // Off keeps a press on the title bar from starting a drag; one running goes on.
    virtual void setMovable(bool value);
    // A drag holds the panel where the pointer took it and takes the root's capture.
    virtual void setDragged(bool value);
    virtual void setTitleAlpha(float value);
    // The title bar, then the title, each sending "Shown" or "Hidden".
    virtual void setTitleShown(bool value);

protected:
    // The title bar and the title lie this far from the top-left corner and
    // leave as much room on the right.
    static constexpr float TITLE_MARGIN = 5;
    static constexpr float TITLE_HEIGHT = 20;

    std::unique_ptr<Pane> background;
    bool movable = true;
    bool dragged = false;
    // From the pointer to the panel's position while dragged.
    core::Vector dragOffset;
    std::unique_ptr<Label> title;
    std::unique_ptr<Field> titleBar;

private:
    core::Vector titleSize(const core::Vector& panelSize) const;
};

}  // namespace nuvra::gui
