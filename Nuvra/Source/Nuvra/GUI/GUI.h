#pragma once

#include <list>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "Nuvra/Core/CountdownTimer.h"
#include "Nuvra/GUI/Container.h"
#include "Nuvra/GUI/ScreenShotSeries.h"
#include "Nuvra/System/FrameLimiter.h"

// The interface's toolkit. Its rules, which every screen and panel relies on:
//
// Deleting widgets from event handlers. A listener may delete the widget that
// sent the event, its siblings or the panel that holds them, from inside the
// handler: a widget whose own send reports that it was destroyed meanwhile
// returns at once without touching itself again, and a container walks over a
// copy of its children, passing over those that left it meanwhile. An owner
// that prefers the widget to outlive the handler hands it to the root's
// deleteLater: it leaves its container at once and is deleted after the
// pass's messages.
//
// Editing. The root holds the one editing text box: starting to edit one ends
// the editing of any other, a left press anywhere ends it before the press
// reaches the tree, and hiding or removing the box (or what holds it) ends it.
// While a box edits, every key press goes to it before any other component,
// shortcuts included; Tab alone goes on, for a form to move the editing.
//
// Capture. A component that takes every event until the left button goes up
// (a pressed button, a dragged panel, scroll bar or slider) is the root's
// captured component. The root makes it let go on every left release,
// wherever the release goes, and hiding or removing it, or what holds it,
// makes it let go as well.

namespace nuvra::gui {

class ContextMenu;
class Label;
class Pane;
class TextBox;

// The root of the component tree, as large as the display's virtual
// resolution, the one place that every component reaches, and the owner of
// the client's main loop. It queues the components' requests and carries them
// out when it dispatches them, updates the components registered as updaters
// each pass (the tree itself is not updated), keeps the hovered component and
// shows its hint in a box beside the pointer, holds the one context menu, and
// polls one component, the screen, for network traffic. It drags a component
// with the pointer, draws a software cursor, shows the frame rate on F12 and
// writes numbered screenshots. There is one root at a time; the components
// find it once it exists. Screen, children, updaters, the dragged component
// and the cursor are not owned; the context menu, the hint box and the
// frame-rate label are, and so are the components handed to deleteLater.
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
    // How often the frame-rate display counts anew.
    static constexpr unsigned int FPS_PERIOD = 1000;

    using FILETYPE = ScreenShotSeries::FILETYPE;
    static constexpr FILETYPE JPG = ScreenShotSeries::JPG;
    static constexpr FILETYPE PNG = ScreenShotSeries::PNG;

    // Made after the display, whose virtual resolution it takes.
    explicit GUI(unsigned int systems);
    ~GUI() override;

    // The current event, consumed when this returns true: the mouse follows
    // it; a quit request ends here; the cursor, the frame-rate key and the
    // dragged component see every other event; a left press ends the editing,
    // and a key press goes to the editing box first; then the shown context
    // menu gets it; the hint box follows the pointer; then the children get
    // it, and a mouse event that none of them consumes ends the hover. After
    // a left release the captured component lets go.
    bool handleInput() override;
    // The frame-rate display, the dragged component, the context menu and the
    // hint box, every updater, then the queued messages, so that what the
    // updaters post takes effect in the same pass.
    void update(unsigned int elapsedMilliseconds) override;
    // Clears the frame, draws the tree, then over it the dragged component,
    // the context menu, the hint box, the frame rate and the cursor, and shows
    // the frame.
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
    virtual Component* getDraggedComponent() const;
    virtual Component* getHoveredComponent() const;
    virtual const std::string& getScreenShotPrefix() const;
    virtual const std::string& getScreenShotCounterKey() const;
    virtual const std::string& getScreenShotDirectory() const;
    // A component is held once however often it asks.
    virtual void insertUpdater(Component* component);
    virtual bool isFPSShown() const;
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
    // The component follows the pointer, held at the offset from its corner,
    // and is updated every pass and drawn over the tree while the pointer is
    // in the window; null ends the drag and leaves the component where it is.
    virtual void setDraggedComponent(Component* component, const core::Vector& offset);
    // Shown, the display counts the passes and shows their number about once
    // a second; the count goes on across hiding.
    virtual void setFPSShown(bool value);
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
    virtual void setScreenShotPrefix(const std::string& value);
    // The key of the settings value that holds the number of the last screenshot.
    virtual void setScreenShotCounterKey(const std::string& value);
    // Ends with a separator; empty, no screenshots are written.
    virtual void setScreenShotDirectory(const std::string& value);
    // On, the cursor is drawn at the pointer and hints keep clear of it.
    virtual void setSoftwareCursor(bool value);
    bool isSoftwareCursor() const { return softwareCursor; }
    // The time since the previous call, right across the tick count's wrap,
    // within the limit while one runs.
    virtual unsigned int getElapsedTime();
    // These three see every event that is no quit request.
    // The software cursor follows a pointer motion.
    virtual void updateCursor();
    // The dragged component follows a pointer motion.
    virtual void moveDraggedComponent();
    // F12 shows or hides the frame rate and goes on to the rest of the handling.
    virtual void handleFPSKey();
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
    // Whatever the cursor's shown state, while the software cursor is on and
    // the pointer is in the window.
    virtual void renderCursor();
    // While it is shown or fading, and the pointer is in the window.
    virtual void renderDraggedComponent();
    virtual void renderFPS();
    // While the pointer is in the window.
    virtual void renderHint();
    // Delivers the queued messages in order, each to its receiver, and those
    // posted meanwhile as well, until the queue is empty; then deletes what
    // was handed to deleteLater.
    virtual void dispatchMessages();
    // A numbered picture of the last drawn frame into the screenshot
    // directory; lastScreenShot names it, or is empty when none was written.
    virtual void takeScreenShot(FILETYPE type);
    virtual void updateDraggedComponent(unsigned int elapsedMilliseconds);
    // Counts the pass while the frame rate is shown.
    virtual void updateFPS(unsigned int elapsedMilliseconds);
    // Shows the hint box once a hint has been current for the delay, at once
    // while the box is still visible; hides it while there is none.
    virtual void updateHint(unsigned int elapsedMilliseconds);

    // The lowest number of the gap of free screenshot numbers that holds the
    // first free one at or above first; at least 1.
    unsigned int findFreeScreenShotNumber(unsigned int first) const;
    // The cursor is drawn at the pointer less the hot spot while the software
    // cursor is on; null draws none.
    void setCursor(Component* component, const core::Vector& hotSpot);
    Component* getCursor() const { return cursor; }

    ContextMenu& getContextMenu() { return *contextMenu; }
    // The client sets its rate; 59 passes a second until then.
    system::FrameLimiter& getFrameLimiter() { return frameLimiter; }

    // Drops the queued messages from or to a component that is going away,
    // which would otherwise be delivered to freed memory.
    void discardMessages(const Component* component);
    // Forgets a component that is going away wherever the root holds it:
    // hover (which sends its "Unhovered"), screen, drag, cursor, updaters,
    // queued requests, capture and editing. Nothing of it is called.
    void forget(Component* component);

    // The component leaves its container at once and is deleted when the
    // root next dispatches its messages, so that code still running in it
    // finishes first.
    void deleteLater(std::unique_ptr<Component> component);

    // Whether a text box is editing: the keys are the player's typing then.
    bool isEditingText() const { return editingBox != nullptr; }
    TextBox* getEditingBox() const { return editingBox; }
    // The box that edits from now on; the one that edited before ends its
    // editing. Null when the editing box ended its editing.
    void setEditingBox(TextBox* box);
    // The box whose editing the current left press ended; the press passes it by.
    const TextBox* getBoxEndedByPress() const { return boxEndedByPress; }

    Component* getCapturedComponent() const { return capturedComponent; }
    // The component takes every event until it lets go; the one captured
    // before lets go, unless it is a part of the new one (a scroll bar takes
    // the pointer from its pressed thumb).
    void capture(Component* component);
    // Forgets the component when it is the captured one, which let go by itself.
    void releaseCapture(const Component* component);
    // The captured component lets go and is forgotten.
    void releaseCapturedComponent();
    // The component was hidden or left its container: the captured component
    // lets go and the editing box ends its editing when they lie below it.
    void releaseBelow(const Component* component);

protected:
    std::list<core::Message> messages;
    Component* screen = nullptr;
    std::unique_ptr<ContextMenu> contextMenu;
    Component* cursor = nullptr;
    core::Vector cursorHotSpot{0, 0, 0, 1};
    bool passInterrupted = false;
    bool fpsShown = false;
    bool hintsEnabled = true;
    core::Vector draggedOffset{0, 0, 0, 1};
    Component* draggedComponent = nullptr;
    Component* hoveredComponent = nullptr;
    system::FrameLimiter frameLimiter;
    unsigned int frameCount = 0;
    std::unique_ptr<Label> fpsLabel;
    core::CountdownTimer fpsTimer{FPS_PERIOD};
    std::unique_ptr<Container> hintBox;
    core::Vector hintOffset{14, 14, 0, 1};
    std::unique_ptr<Label> hintLabel;
    std::unique_ptr<Pane> hintBackground;
    core::CountdownTimer hintTimer{HINT_DELAY};
    // The file name, without its directory, of the last screenshot written.
    std::string lastScreenShot;
    unsigned int maximumElapsedTime = 0;
    // 0 while no limit runs.
    unsigned int limitDuration = 0;
    bool quitting = false;
    // The screenshots' directory, prefix and counter key.
    ScreenShotSeries screenShots;
    bool softwareCursor = false;
    unsigned int systems;
    unsigned int lastTicks = 0;
    std::unordered_set<Component*> updaters;
    TextBox* editingBox = nullptr;
    const TextBox* boxEndedByPress = nullptr;
    Component* capturedComponent = nullptr;
    // Handed to deleteLater, deleted at the next dispatch.
    std::vector<std::unique_ptr<Component>> deferredDeletions;

private:
    // False when the pass was interrupted.
    bool runPass();
    void handleEvents();
    // The event's way past the root's own services, from the editing box to the tree.
    bool routeInput();
    void bringSenderToFront(Component* component);
    bool hasHint() const;
    // Whether the ancestor holds the component, directly or further up.
    static bool isBelow(const Component* component, const Component* ancestor);
};

}  // namespace nuvra::gui
