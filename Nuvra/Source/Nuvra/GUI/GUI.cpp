/*
 * Runs the client's main loop and carries each display event and component request to where it
 * takes effect. A pass polls the screen, routes events, updates with the elapsed time, updates the
 * mixer and draws; an interrupt flag, read and cleared between these stages, cuts it short.
 * Components do not change the root's lists in mid-pass through their messages: these wait in a
 * queue that the end of the update empties. Hover, drag, capture, editing and cursor are plain
 * pointers to components owned elsewhere, so a component has to pass through forget before its
 * memory goes.
 */
#include "Nuvra/GUI/GUI.h"

#include <algorithm>
#include <vector>

#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/GUI/ContextMenu.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/Pane.h"
#include "Nuvra/GUI/Placement.h"
#include "Nuvra/GUI/TextBox.h"
#include "Nuvra/Input/Keyboard.h"
#include "Nuvra/Input/Mouse.h"
#include "Nuvra/System/Clock.h"
#include "Nuvra/Video/Display.h"

namespace nuvra::gui {

using core::Message;
using core::Messenger;
using core::Singleton;
using core::Vector;
using video::Text;

namespace {

video::Display& display() { return Singleton<video::Display>::getInstance(); }
input::Mouse& mouse() { return Singleton<input::Mouse>::getInstance(); }

// The root's context menu: 120 wide, entries of the standard row height, no icons.
constexpr float MENU_ENTRY_HEIGHT = 20;
const Vector MENU_ICON_SIZE(16, 16);
// Room around the hint's text inside its background.
const Vector HINT_TEXT_POSITION(5, 2);
// Twice HINT_TEXT_POSITION, which leaves the same room on both sides of the text: a label of 100
// by 20 gets a background of 110 by 24, with the text starting at (5, 2).
const Vector HINT_MARGIN(10, 4);
// The hint box's place beside the pointer; further off the drawn cursor,
// which is larger than the system's.
const Vector HINT_OFFSET(14, 14);
const Vector SOFTWARE_CURSOR_HINT_OFFSET(18, 18);
const Vector FPS_LABEL_POSITION(5, 200);

// The frame-rate colours: red up to 14 passes a second, yellow up to 29, green from 30.
core::Color frameRateColor(unsigned int passes) {
    if (passes <= 14) {
        return core::Color(1, 0, 0, 1);
    }
    return passes <= 29 ? core::Color(1, 1, 0, 1) : core::Color(0, 1, 0, 1);
}

}  // namespace

GUI::GUI(unsigned int systems)
    : Container(Vector(0, 0, 0, 1), display().getVirtualResolution()), systems(systems) {
    gui = this;
    fpsLabel = std::make_unique<Label>(FPS_LABEL_POSITION, Text(), DEFAULT_SIZE, 0);
    fpsLabel->setFont(Text::DEFAULT_OUTLINE_FONT);
    // Its parts post their requests to the root, which must exist for them.
    contextMenu =
        std::make_unique<ContextMenu>(Vector(0, 0), DEFAULT_SIZE, MENU_ENTRY_HEIGHT, false, MENU_ICON_SIZE);
    hintBox = std::make_unique<Container>(Vector(0, 0), Vector(0, 0));
    // The box is not a child of the root, and update() does not call its update directly as it
    // does for the context menu.
    hintBox->setAlwaysUpdated(true);
    hintBox->setAlpha(0);
    hintBox->setFadeTime(HINT_FADE_TIME);
    hintBackground = std::make_unique<Pane>(Vector(0, 0), Vector(0, 0));
    hintBox->add(hintBackground.get());
    hintLabel = std::make_unique<Label>(HINT_TEXT_POSITION, Text(), Vector(0, 0), 3);
    hintBox->add(hintLabel.get());
    hintBox->setShown(false, true);
    // layoutHint takes the background's size from the label, so the label has to fit itself to its
    // text, wrapping at HINT_WIDTH.
    hintLabel->setAutoSize(true);
    hintLabel->setMaximumWidth(HINT_WIDTH);
    // Started by the first hint like by every later one, so that each waits the whole delay.
    hintTimer.stop();
    // Set directly: the root is never one of its own updaters.
    alpha = 1;
}

GUI::~GUI() {
    // While the root is still there for them to leave.
    deferredDeletions.clear();
    hintLabel.reset();
    hintBackground.reset();
    hintBox.reset();
    contextMenu.reset();
    fpsLabel.reset();
    // Cleared last, because the parts deleted above may still reach the root while they go. The
    // comparison leaves a root made later in its place.
    if (gui == this) {
        gui = nullptr;
    }
}

void GUI::run() {
    // lastTicks starts at 0, so without this the first pass would be handed the whole tick count
    // as its elapsed time.
    lastTicks = Singleton<system::Clock>::getInstance().getTicks();
    while (!quitting) {
        // An interrupted pass starts again at once, without waiting.
        if (runPass()) {
            frameLimiter.wait();
        }
    }
}

// Each check also clears the flag, so an interruption ends the pass it was raised in and does not
// carry over into the next one. Stages whose system is off are skipped, but the update runs
// whatever the mask.
bool GUI::runPass() {
    if (isSystemEnabled(NETWORK)) {
        communicate();
    }
    if (isPassInterrupted()) {
        return false;
    }
    if (isSystemEnabled(INPUT)) {
        handleEvents();
    }
    if (isPassInterrupted()) {
        return false;
    }
    // The clock is read only when a pass gets this far. A pass interrupted earlier leaves
    // lastTicks alone, and its time is added to the next pass that updates.
    update(getElapsedTime());
    if (isPassInterrupted()) {
        return false;
    }
    if (isSystemEnabled(AUDIO)) {
        Singleton<audio::Mixer>::getInstance().update();
    }
    if (isPassInterrupted()) {
        return false;
    }
    if (isSystemEnabled(RENDER)) {
        render();
    }
    // An interruption during drawing has no stage left to skip; it just makes run() go on without
    // the frame limiter's wait.
    return !isPassInterrupted();
}

void GUI::handleEvents() {
    display().pumpEvents();
    // Hover and hint follow the pointer every pass, also when it rests.
    mouse().pushMotionEvent();
    // interruptPass does not stop this loop: the remaining events are still handled, and runPass
    // sees the flag afterwards.
    while (display().nextEvent()) {
        handleInput();
    }
}

bool GUI::handleInput() {
    // Comes first, since the steps below read the pointer's position and buttons from the mouse
    // for this event.
    mouse().update();
    if (handleQuitRequest()) {
        return true;
    }
    updateCursor();
    handleFPSKey();
    moveDraggedComponent();
    const bool consumed = routeInput();
    // The mark lasts for the routing of one press, so later events find no box ended by a press.
    boxEndedByPress = nullptr;
    // Also when the release went elsewhere, or to no one.
    if (mouse().isReleased(SDL_BUTTON_LEFT)) {
        // After the routing, so that the captured component can still react to the release itself.
        // If it has already given up the capture there, this does nothing.
        releaseCapturedComponent();
    }
    return consumed;
}

bool GUI::routeInput() {
    if (mouse().isPressed(SDL_BUTTON_LEFT)) {
        // Noted before endEditing, which can clear editingBox. The press then goes on to the menu
        // and the tree, unlike a key that the box consumes.
        boxEndedByPress = editingBox;
        if (editingBox != nullptr) {
            editingBox->endEditing();
        }
    } else if (editingBox != nullptr && Singleton<input::Keyboard>::getInstance().isPressed() &&
               editingBox->handleKey()) {
        return true;
    }
    if (contextMenu->isShown() && contextMenu->handleInput()) {
        return true;
    }
    // Not reached when the shown menu consumes the event, so the hint box then stays where it is.
    updateHintPosition();
    if (Container::handleInput()) {
        return true;
    }
    // A key press that nobody consumes leaves the hover as it was.
    if (mouse().isMouseEvent()) {
        setHoveredComponent(nullptr);
    }
    return false;
}

void GUI::update(unsigned int elapsedMilliseconds) {
    updateFPS(elapsedMilliseconds);
    updateDraggedComponent(elapsedMilliseconds);
    contextMenu->update(elapsedMilliseconds);
    updateHint(elapsedMilliseconds);
    // An updater may delete itself or another one: each is looked up again before its turn.
    const std::vector<Component*> pass(updaters.begin(), updaters.end());
    for (Component* component : pass) {
        // The pointer is looked up without being followed, so a component that was deleted and
        // forgotten earlier in the pass is passed over. One newly inserted meanwhile waits for the
        // next pass.
        if (updaters.count(component) != 0) {
            component->update(elapsedMilliseconds);
        }
    }
    dispatchMessages();
}

void GUI::render() {
    display().clear();
    Container::render();
    renderDraggedComponent();
    // A hidden menu is still drawn until its fade has brought the alpha down to 0.
    if (contextMenu->isShown() || contextMenu->getAlpha() > 0) {
        contextMenu->render();
    }
    renderHint();
    renderFPS();
    renderCursor();
    display().swapBuffers();
}

void GUI::communicate() {
    if (screen != nullptr) {
        screen->communicate();
    }
}

void GUI::postMessage(const Message& message) {
    // dispatchMessages calls the receiver without a check of its own, so a null must not enter the
    // queue.
    if (message.getReceiver() != nullptr) {
        messages.push_back(message);
    }
}

void GUI::setSize(const Vector& value) {
    Component::setSize(value);
    send("Resized");
}

void GUI::interruptPass() { passInterrupted = true; }

Component* GUI::getScreen() const { return screen; }

Component* GUI::getDraggedComponent() const { return draggedComponent; }

Component* GUI::getHoveredComponent() const { return hoveredComponent; }

const std::string& GUI::getScreenShotPrefix() const { return screenShots.getPrefix(); }

const std::string& GUI::getScreenShotCounterKey() const { return screenShots.getCounterKey(); }

const std::string& GUI::getScreenShotDirectory() const { return screenShots.getDirectory(); }

void GUI::insertUpdater(Component* component) { updaters.insert(component); }

bool GUI::isFPSShown() const { return fpsShown; }

bool GUI::areHintsEnabled() const { return hintsEnabled; }

bool GUI::isQuitting() const { return quitting; }

void GUI::receive(const Message& message) {
    // The sender is used directly when the request is carried out, which relies on forget having
    // dropped the requests of components that are gone. A sender that is no component is ignored.
    Component* sender = dynamic_cast<Component*>(message.getSender());
    if (sender == nullptr) {
        return;
    }
    if (message.is("BringToFront")) {
        bringSenderToFront(sender);
    } else if (message.is("InsertUpdater")) {
        insertUpdater(sender);
    } else if (message.is("RemoveUpdater")) {
        removeUpdater(sender);
    } else if (message.is("ToggleProgressive")) {
        sender->setAlwaysUpdated(!sender->isAlwaysUpdated());
    }
}

void GUI::removeUpdater(Component* component) { updaters.erase(component); }

void GUI::setScreen(Component* component) { screen = component; }

void GUI::setDraggedComponent(Component* component, const Vector& offset) {
    draggedComponent = component;
    if (component != nullptr) {
        draggedOffset = offset;
        // With the pointer at (200, 150) and an offset of (10, 5), the component's corner goes to
        // (190, 145) at once, without waiting for a motion.
        component->setPosition(mouse().getPosition() - offset);
    }
}

void GUI::setFPSShown(bool value) {
    if (value && !fpsTimer.isActive()) {
        fpsTimer.start();
    } else if (!value && fpsTimer.isActive()) {
        fpsTimer.stop();
        fpsTimer.reset();
    }
    fpsShown = value;
}

void GUI::setHintsEnabled(bool value) {
    if (!value) {
        // Has to come before the flag changes, because setHint ignores calls while hints are off.
        // For the same reason the call at the end takes effect only when hints are switched on,
        // and then brings back the hovered component's hint.
        setHint(Text());
    }
    hintsEnabled = value;
    if (hoveredComponent != nullptr) {
        setHint(hoveredComponent->getHint());
    }
}

void GUI::setHoveredComponent(Component* component) {
    if (component == hoveredComponent) {
        return;
    }
    if (hoveredComponent != nullptr) {
        hoveredComponent->setHovered(false);
    }
    if (component == nullptr) {
        setHint(Text());
    } else {
        component->setHovered(true);
        setHint(component->getHint());
    }
    // Assigned last, so getHoveredComponent still gives the old component to handlers that run
    // during the calls above.
    hoveredComponent = component;
}

void GUI::setHint(const Text& text) {
    if (!hintsEnabled) {
        return;
    }
    hint = text;
    layoutHint();
}

void GUI::limitElapsedTime(unsigned int maximum, unsigned int duration) {
    maximumElapsedTime = maximum;
    limitDuration = duration;
}

void GUI::setQuitting(bool value) {
    quitting = value;
    if (value) {
        interruptPass();
    }
}

void GUI::setScreenShotPrefix(const std::string& value) { screenShots.setPrefix(value); }

void GUI::setScreenShotCounterKey(const std::string& value) { screenShots.setCounterKey(value); }

void GUI::setScreenShotDirectory(const std::string& value) { screenShots.setDirectory(value); }

void GUI::setSoftwareCursor(bool value) {
    softwareCursor = value;
    hintOffset = value ? SOFTWARE_CURSOR_HINT_OFFSET : HINT_OFFSET;
}

unsigned int GUI::getElapsedTime() {
    const unsigned int now = Singleton<system::Clock>::getInstance().getTicks();
    // Unsigned, so the difference stays right across the tick count's wrap.
    unsigned int elapsed = now - lastTicks;
    if (limitDuration != 0) {
        elapsed = std::min(elapsed, maximumElapsedTime);
        // The limit is counted in time handed out, not in real time. With a maximum of 50 and a
        // duration of 120, three passes of 80 each get 50, and the duration goes 120, 70, 20, 0;
        // the comparison keeps the unsigned value from wrapping below 0.
        limitDuration = limitDuration > elapsed ? limitDuration - elapsed : 0;
    }
    // Moved to now even when the time was cut, otherwise the dropped part would come back in the
    // next pass.
    lastTicks = now;
    return elapsed;
}

void GUI::updateCursor() {
    if (cursor != nullptr && softwareCursor && mouse().isMoved()) {
        cursor->setPosition(mouse().getPosition() - cursorHotSpot);
    }
}

void GUI::moveDraggedComponent() {
    if (draggedComponent != nullptr && mouse().isMoved()) {
        draggedComponent->setPosition(mouse().getPosition() - draggedOffset);
    }
}

void GUI::handleFPSKey() {
    if (Singleton<input::Keyboard>::getInstance().isPressed(SDLK_F12)) {
        setFPSShown(!isFPSShown());
    }
}

void GUI::updateHintPosition() {
    if (!mouse().isMoved()) {
        return;
    }
    // Uses the box's present size. A hint laid out later in the same event is fitted inside the
    // edges at the next motion.
    hintBox->setPosition(
        keepInsideBottomRight(mouse().getPosition() + hintOffset, hintBox->getSize(), getSize()));
}

bool GUI::handleQuitRequest() {
    const input::Keyboard& keyboard = Singleton<input::Keyboard>::getInstance();
    const bool quitKeys = keyboard.isPressed(SDLK_F4) && (keyboard.getModifiers() & KMOD_LALT) != 0;
    if (!display().isQuitEvent() && !quitKeys) {
        return false;
    }
    // Not interrupted: the rest of the pass still runs.
    quitting = true;
    // Sent after the flag is set, so a listener can call setQuitting(false) and the loop goes on.
    send("Quit");
    return true;
}

bool GUI::isPassInterrupted() {
    const bool interrupted = passInterrupted;
    passInterrupted = false;
    return interrupted;
}

// With INPUT and RENDER the systems are 2 + 8 = 10: NETWORK gives 10 & 4 = 0, off, and RENDER
// gives 10 & 8 = 8, on.
bool GUI::isSystemEnabled(unsigned int mask) const { return (systems & mask) != 0; }

void GUI::layoutHint() {
    // An empty hint leaves the last text and size in place, so the box fades out still showing the
    // hint it had.
    if (!hasHint()) {
        return;
    }
    // The sizes build on each other: the text sizes the label, the label the background, and the
    // background the box.
    hintLabel->setText(hint, false);
    hintBackground->setSize(hintLabel->getSize() + HINT_MARGIN);
    hintBox->setSize(hintBackground->getSize());
}

void GUI::renderCursor() {
    if (cursor != nullptr && softwareCursor && input::Mouse::hasFocus()) {
        cursor->render();
    }
}

void GUI::renderDraggedComponent() {
    if (draggedComponent != nullptr && (draggedComponent->isShown() || draggedComponent->getAlpha() > 0) &&
        input::Mouse::hasFocus()) {
        draggedComponent->render();
    }
}

void GUI::renderFPS() {
    if (fpsShown) {
        fpsLabel->render();
    }
}

void GUI::renderHint() {
    if ((hintBox->isShown() || hintBox->getAlpha() > 0) && input::Mouse::hasFocus()) {
        hintBox->render();
    }
}

void GUI::dispatchMessages() {
    // One at a time from the front: a delivery may post more, delivered in
    // this call too, or delete a component, whose messages then leave the
    // queue. A deleted component may post or hand over more in turn.
    while (!messages.empty() || !deferredDeletions.empty()) {
        if (messages.empty()) {
            std::vector<std::unique_ptr<Component>> deleted;
            // Swapped into a local list that is destroyed at the continue, because a destructor
            // may call deleteLater and must not add to the list being cleared. The loop then looks
            // again for what the destructors posted or handed over.
            deleted.swap(deferredDeletions);
            continue;
        }
        // Copied and taken off the queue before delivery: the receiver may delete a component, and
        // discardMessages would then remove this entry while it is in use.
        const Message message = messages.front();
        messages.pop_front();
        message.getReceiver()->receive(message);
    }
}

void GUI::takeScreenShot(FILETYPE type) {
    // Empty also when the series fails with an error.
    lastScreenShot = "";
    lastScreenShot = screenShots.takeScreenShot(type);
}

void GUI::updateDraggedComponent(unsigned int elapsedMilliseconds) {
    if (draggedComponent != nullptr) {
        draggedComponent->update(elapsedMilliseconds);
    }
}

void GUI::updateFPS(unsigned int elapsedMilliseconds) {
    if (!fpsShown) {
        return;
    }
    // Counted before the timer is checked, so the pass that completes the period belongs to it.
    // Sixty passes within the 1000 of FPS_PERIOD show "FPS: 60" in green; the number is the plain
    // count, not divided by the time.
    ++frameCount;
    fpsTimer.update(elapsedMilliseconds);
    if (fpsTimer.isExpired()) {
        fpsLabel->setText(Text("FPS: " + std::to_string(frameCount)), false);
        fpsLabel->setColor(frameRateColor(frameCount));
        fpsTimer.reset();
        frameCount = 0;
    }
}

void GUI::updateHint(unsigned int elapsedMilliseconds) {
    hintTimer.update(elapsedMilliseconds);
    if (!hasHint()) {
        // Puts the full delay back, so the next hint does not start with what was left over from
        // this one.
        if (hintTimer.isActive()) {
            hintTimer.stop();
            hintTimer.reset();
        }
        hintBox->setShown(false, true);
        return;
    }
    // A running timer is left alone, so moving straight from one component with a hint to another
    // during the wait does not start the delay anew.
    if (!hintTimer.isActive()) {
        hintTimer.start();
    }
    // Straight from one hint to the next, or back while the box fades out: no delay.
    if (hintBox->getAlpha() > 0) {
        hintTimer.setRemainingTime(0);
    }
    if (hintTimer.isExpired()) {
        hintBox->setShown(true, true);
    }
}

unsigned int GUI::findFreeScreenShotNumber(unsigned int first) const {
    return screenShots.findFreeScreenShotNumber(first);
}

void GUI::setCursor(Component* component, const Vector& hotSpot) {
    cursor = component;
    if (component != nullptr) {
        cursorHotSpot = hotSpot;
        // Placed right away, since updateCursor moves it only on a pointer motion.
        component->setPosition(mouse().getPosition() - hotSpot);
    }
}

void GUI::discardMessages(const Component* component) {
    const Messenger* messenger = component;
    // Only addresses are compared; no sender or receiver is followed.
    messages.remove_if([messenger](const Message& message) {
        return message.getSender() == messenger || message.getReceiver() == messenger;
    });
}

void GUI::forget(Component* component) {
    // Hover goes first because it still calls setHovered on the component. Requests that this may
    // cause are dropped by discardMessages further down.
    if (hoveredComponent == component) {
        setHoveredComponent(nullptr);
    }
    if (screen == component) {
        setScreen(nullptr);
    }
    // The root would otherwise move, update and draw freed memory every pass.
    if (draggedComponent == component) {
        setDraggedComponent(nullptr, ZERO_VECTOR);
    }
    if (cursor == component) {
        setCursor(nullptr, ZERO_VECTOR);
    }
    removeUpdater(component);
    // A request still queued would otherwise reach the root after the component is gone.
    discardMessages(component);
    releaseCapture(component);
    // Cleared directly: setEditingBox(nullptr) would call endEditing on a box that is going away.
    // releaseCapture likewise forgets the component without calling letGo.
    if (editingBox == component) {
        editingBox = nullptr;
    }
    if (boxEndedByPress == component) {
        boxEndedByPress = nullptr;
    }
}

void GUI::deleteLater(std::unique_ptr<Component> component) {
    if (component == nullptr) {
        return;
    }
    // Kept because the move on the next line empties the parameter, while the parent must still be
    // told which child leaves.
    Component* leaving = component.get();
    deferredDeletions.push_back(std::move(component));
    if (Container* parent = leaving->getParent()) {
        parent->remove(leaving);
    }
}

void GUI::setEditingBox(TextBox* box) {
    TextBox* previous = editingBox;
    editingBox = box;
    // The isEditing check keeps a box that reports null after ending its own editing from being
    // ended a second time.
    if (previous != nullptr && previous != box && previous->isEditing()) {
        previous->endEditing();
    }
}

void GUI::capture(Component* component) {
    Component* previous = capturedComponent;
    // Set before the old component lets go, so a releaseCapture called from its letGo no longer
    // matches and leaves the new capture in place.
    capturedComponent = component;
    if (previous != nullptr && previous != component && !isBelow(previous, component)) {
        previous->letGo();
    }
}

void GUI::releaseCapture(const Component* component) {
    if (capturedComponent == component) {
        capturedComponent = nullptr;
    }
}

void GUI::releaseCapturedComponent() {
    Component* released = capturedComponent;
    // Cleared before letGo, so code that runs inside it finds no capture and cannot release the
    // same component again.
    capturedComponent = nullptr;
    if (released != nullptr) {
        released->letGo();
    }
}

void GUI::releaseBelow(const Component* component) {
    if (editingBox != nullptr && isBelow(editingBox, component)) {
        editingBox->endEditing();
    }
    // Read only after endEditing, whose handlers may have changed or ended the capture.
    if (capturedComponent != nullptr && isBelow(capturedComponent, component)) {
        releaseCapturedComponent();
    }
}

void GUI::bringSenderToFront(Component* component) {
    // Up the tree while the containers pass the request on.
    Component* child = component;
    Container* parent = child->getParent();
    while (parent != nullptr) {
        // A container that does not pass the request on still raises its own child. For a button
        // in a panel in the root, the panel raises the button, and the root raises the panel only
        // if the panel propagates.
        parent->bringChildToFront(child);
        if (!parent->propagatesBringToFront()) {
            break;
        }
        child = parent;
        parent = child->getParent();
    }
}

bool GUI::isBelow(const Component* component, const Component* ancestor) {
    // The search starts at the parent, so a component does not count as below itself, and a null
    // ancestor gives false.
    for (const Component* above = component->getParent(); above != nullptr; above = above->getParent()) {
        if (above == ancestor) {
            return true;
        }
    }
    return false;
}

bool GUI::hasHint() const {
    const std::vector<Text::Line>& lines = hint.getLines();
    // The first piece of the first line decides. The two empty checks must come before the front()
    // calls, which are undefined on an empty vector.
    return !lines.empty() && !lines.front().empty() && !lines.front().front().text.empty();
}

}  // namespace nuvra::gui
