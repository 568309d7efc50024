#pragma once

#include <string>

#include "Nuvra/Core/Component.h"
#include "Nuvra/Core/Message.h"
#include "Nuvra/Core/Messenger.h"
#include "Nuvra/Core/Vector.h"
#include "Nuvra/Video/Text.h"

namespace nuvra::gui {

class Container;
class GUI;

// The base of everything the interface shows: a rectangle placed relative to
// its parent, in the display's virtual resolution (x right, y down), with a
// shown state and a fade alpha, a hint and switches for input and updating.
// Its input handling makes it the root's hovered component while the pointer
// is over it and turns mouse buttons into named events ("Pressed",
// "DoublePressed", "Released", "RightPressed", "RightReleased",
// "WheelUpPressed", "WheelDownPressed"), sent at once to its listeners.
// Requests to the root ("BringToFront", "InsertUpdater", "RemoveUpdater") are
// posted and take effect when the root dispatches its messages, so they never
// reorder a list that input or drawing are walking.
//
// There is at most one root; every component reaches it through one pointer
// of the class, so components can be made before the root exists but not use
// it. A component does not own its parent.
class Component : public core::Component, public core::Messenger {
public:
    // Shared default arguments of the toolkit's constructors.
    static inline const std::string EMPTY_STRING;
    static constexpr core::Vector ZERO_VECTOR{0, 0, 0, 1};
    static constexpr core::Vector DEFAULT_SIZE{120, 20, 0, 1};

    // A left press at most this long after the previous one is a double press.
    static constexpr unsigned int DOUBLE_PRESS_TIME = 500;

    Component(const core::Vector& position, const core::Vector& size);
    // Makes the root forget the component (hover, polled screen, drag,
    // cursor, updater, the requests it still has queued, capture and
    // editing) and takes it out of its parent.
    ~Component() override;

    bool handleInput() override;
    // The fade step: the own alpha moves towards the shown state, a full fade
    // taking the fade time plus one millisecond.
    void update(unsigned int elapsedMilliseconds) override;

    // In front of its siblings, and its containers in front of theirs while
    // they pass the request on; at the root's next dispatch.
    virtual void bringToFront();
    // In the middle of the parent, rounded; nothing without a parent.
    virtual void center();
    // Polled once a pass on the root's screen, for those that talk to the network.
    virtual void communicate();
    virtual const core::Vector& getAbsolutePosition() const;
    virtual const video::Text& getHint() const;
    virtual Container* getParent() const;
    virtual const core::Vector& getPosition() const;
    virtual unsigned int getFadeTime() const;
    // The own alpha while it lies in [0, 1]; else 0 when hidden, and the
    // parent's alpha (1 without a parent) when shown.
    virtual float getAlpha() const;
    virtual const core::Vector& getSize() const;
    // The root; an error while none exists.
    virtual GUI& getGUI() const;
    virtual bool isHoveredComponent() const;
    virtual bool isHovered() const;
    virtual bool isEnabled() const;
    virtual bool isBlockingInput() const;
    virtual bool isOnScreen() const;
    // Touching the screen's edge counts as on screen.
    virtual bool isRectangleOnScreen(const core::Vector& position, const core::Vector& size) const;
    virtual bool isAlwaysUpdated() const;
    virtual bool isKeptOnTop() const;
    // Every edge counts as inside.
    virtual bool isMouseOver() const;
    virtual bool isShown() const;
    virtual void move(const core::Vector& offset);
    // Hands the message to the root's queue.
    virtual void postMessage(const core::Message& message);
    virtual void updateAbsolutePosition();
    virtual void setFadeTime(unsigned int milliseconds);
    // -1 leaves the fade to the shown state and the parent and stops the
    // updates unless always updated; any other value starts them.
    virtual void setAlpha(float value);
    // Nothing else happens: no event, no layout.
    virtual void setSize(const core::Vector& value);
    // Sends "HintChanged"; the root shows the new hint at once while this is hovered.
    virtual void setHint(const video::Text& text, bool parseMarkup);
    // Sends "Hovered" or "Unhovered" on every call.
    virtual void setHovered(bool value);
    // Only enabled children get input from their container.
    virtual void setEnabled(bool value);
    // A blocking component consumes every event that reaches it.
    virtual void setBlockingInput(bool value);
    // The absolute position stays until updateAbsolutePosition.
    virtual void setParent(Container* value);
    // While set the root updates the component every pass, also while it is hidden.
    virtual void setAlwaysUpdated(bool value);
    virtual void setPosition(const core::Vector& value);
    // Kept-on-top children lie in front of all others.
    virtual void setKeptOnTop(bool value);
    // A change sends "Shown" or "Hidden" when asked to; a hidden component
    // then lets go (see stopInteraction), but still fades out.
    virtual void setShown(bool value, bool notify);
    // Ends whatever makes the component take events beyond the current one: a
    // press, a drag, an open list, an edit; nothing here. The root calls it on
    // its captured component at every left release.
    virtual void letGo();
    // The root's hovered component becomes none, whichever it was.
    virtual void clearHover();

    // Makes this the root's hovered component.
    void hover();
    // The component was hidden or taken out of its container: it lets go, and
    // so do the root's captured component and editing box when they lie below it.
    void stopInteraction();

protected:
    core::Vector absolutePosition;
    unsigned int fadeTime = 250;
    float alpha = -1;
    core::Vector size;
    video::Text hint;
    bool hovered = false;
    bool enabled = true;
    unsigned int lastPressTime = 0;
    // A first press has no earlier one to make a double press with.
    bool leftPressRecorded = false;
    bool blockingInput = false;
    Container* parent = nullptr;
    core::Vector position;
    bool alwaysUpdated = false;
    bool keptOnTop = false;
    bool shown = true;

    // The one root, set and cleared by the root itself.
    static GUI* gui;

    // True: the component takes every event until it lets go, as the root's
    // captured component. False when it let go by itself; nothing while it is
    // not the captured one.
    void holdPointer(bool value);

private:
    // A request from this component to the root.
    core::Message makeRequest(const std::string& name);
    // Each returns at once when a listener destroyed the component.
    void handlePress(unsigned int button);
    void handleRelease(unsigned int button);
};

}  // namespace nuvra::gui
