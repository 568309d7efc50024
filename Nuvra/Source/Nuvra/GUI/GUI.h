#pragma once

#include <list>
#include <memory>
#include <unordered_set>

#include "Nuvra/Core/CountdownTimer.h"
#include "Nuvra/GUI/Container.h"
#include "Nuvra/System/FrameLimiter.h"

namespace nuvra::gui {

class ContextMenu;
class Label;
class Pane;

// The root of the component tree, as large as the display's virtual
// resolution, the one place that every component reaches, and the owner of
// the client's main loop. It queues the components' requests and carries them
// out when it dispatches them, updates the components registered as updaters
// each pass (the tree itself is not updated), keeps the hovered component and
// shows its hint in a box beside the pointer, holds the one context menu, and
// polls one component, the screen, for network traffic. There is one root at
// a time; the components find it once it exists. Screen, children and
// updaters are not owned; the context menu and the hint box are.
class GUI : public Container {
public:
    // The systems a pass of the main loop runs.
    static constexpr unsigned int AUDIO = 1;
    static constexpr unsigned int INPUT = 2;
    static constexpr unsigned int NETWORK = 4;
    static constexpr unsigned int RENDER = 8;

    // How long the pointer rests on a component before its hint shows.
    static constexpr unsigned int HINT_DELAY = 500;
    static constexpr unsigned int HINT_FADE_TIME = 125;
    // Hints wrap at this width.
    static constexpr int HINT_WIDTH = 250;

    // Made after the display, whose virtual resolution it takes.
    explicit GUI(unsigned int systems);
    ~GUI() override;

    // The current event, consumed when this returns true: the mouse follows
    // it; a quit request ends here; the shown context menu gets it first; the
    // hint box follows the pointer; then the children get it, and a mouse
    // event that none of them consumes ends the hover.
    bool handleInput() override;
    // The context menu and the hint box, every updater, then the queued
    // messages, so that what the updaters post takes effect in the same pass.
    void update(unsigned int elapsedMilliseconds) override;
    // Clears the frame, draws the tree, the context menu over it and the hint
    // box over everything, and shows the frame.
    void render() override;
    // Polls the screen, when there is one.
    void communicate() override;
    // Queues a copy; a message without a receiver is dropped.
    void postMessage(const core::Message& message) override;
    // Sends "Resized" to the root's listeners, also when the size stays.
    void setSize(const core::Vector& value) override;

    // The next pass starts at once: the rest of this one and its wait on the
    // frame limiter are skipped.
    virtual void interruptPass();
    virtual Component* getScreen() const;
    virtual Component* getHoveredComponent() const;
    // A component is held once however often it asks.
    virtual void insertUpdater(Component* component);
    virtual bool areHintsEnabled() const;
    virtual bool isQuitting() const;
    // The requests of the sending component: "BringToFront", "InsertUpdater",
    // "RemoveUpdater" and "ToggleProgressive"; anything else is ignored.
    void receive(const core::Message& message) override;
    virtual void removeUpdater(Component* component);
    // The main loop: passes until the root is quitting. Each pass, as far as
    // the systems allow: the screen communicates, the display's events go
    // through the input handling, the root updates with the elapsed time, the
    // mixer updates, the frame is drawn, and the frame limiter waits. Whatever
    // a component throws ends the loop.
    virtual void run();
    // The screen is not added to the tree: the caller adds it as a child.
    virtual void setScreen(Component* component);
    // Off hides the hint and shows none until hints are on again.
    virtual void setHintsEnabled(bool value);
    // The old one gets "Unhovered" before the new one gets "Hovered"; the
    // root's hint follows the new one's. Nothing happens for the current one.
    virtual void setHoveredComponent(Component* component);
    using Component::setHint;
    // The current hint, shown for the hovered component; ignored while hints are off.
    virtual void setHint(const video::Text& text);
    // Until the duration has been handed out, no pass sees more than the
    // maximum; the time beyond it is dropped. A duration of 0 ends the limit.
    virtual void limitElapsedTime(unsigned int maximum, unsigned int duration);
    // True ends the loop at the next check, cutting the current pass short.
    virtual void setQuitting(bool value);
    // The time since the previous call, right across the tick count's wrap,
    // within the limit while one runs.
    virtual unsigned int getElapsedTime();
    // The hint box follows a pointer motion, kept inside the right and bottom edges.
    virtual void updateHintPosition();
    // The window's close button, and F4 with the left Alt key, make the root
    // quit after this pass and send "Quit" to its listeners.
    virtual bool handleQuitRequest();
    // Whether the pass was interrupted since the last time this was asked.
    virtual bool isPassInterrupted();
    // Whether the mask shares a system with those the root was made with.
    virtual bool isSystemEnabled(unsigned int mask) const;
    // The hint box takes the size of the current hint.
    virtual void layoutHint();
    // While the pointer is in the window.
    virtual void renderHint();
    // Delivers the queued messages in order, each to its receiver, and those
    // posted meanwhile as well, until the queue is empty.
    virtual void dispatchMessages();
    // Shows the hint box once a hint has been current for the delay, at once
    // while the box is still visible; hides it while there is none.
    virtual void updateHint(unsigned int elapsedMilliseconds);

    ContextMenu& getContextMenu() { return *contextMenu; }
    // The client sets its rate; 59 passes a second until then.
    system::FrameLimiter& getFrameLimiter() { return frameLimiter; }

    // Drops the queued messages from or to a component that is going away,
    // which would otherwise be delivered to freed memory.
    void discardMessages(const Component* component);

protected:
    std::list<core::Message> messages;
    Component* screen = nullptr;
    std::unique_ptr<ContextMenu> contextMenu;
    bool passInterrupted = false;
    bool hintsEnabled = true;
    Component* hoveredComponent = nullptr;
    system::FrameLimiter frameLimiter;
    std::unique_ptr<Container> hintBox;
    core::Vector hintOffset{14, 14, 0, 1};
    std::unique_ptr<Label> hintLabel;
    std::unique_ptr<Pane> hintBackground;
    core::CountdownTimer hintTimer{HINT_DELAY};
    unsigned int maximumElapsedTime = 0;
    // 0 while no limit runs.
    unsigned int limitDuration = 0;
    bool quitting = false;
    unsigned int systems;
    unsigned int lastTicks = 0;
    std::unordered_set<Component*> updaters;

private:
    // False when the pass was interrupted.
    bool runPass();
    void handleEvents();
    void bringSenderToFront(Component* component);
    bool hasHint() const;
};

}  // namespace nuvra::gui
