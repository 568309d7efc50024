#pragma once

#include <list>
#include <unordered_set>

#include "Nuvra/GUI/Container.h"

namespace nuvra::gui {

// The root of the component tree, as large as the display's virtual
// resolution, and the one place that every component reaches: it queues the
// components' requests and carries them out when it dispatches them, updates
// the components registered as updaters each pass, keeps the hovered
// component and its hint, and polls one component, the screen, for network
// traffic. There is one root at a time; the components find it once it
// exists. Screen, children and updaters are not owned.
class GUI : public Container {
public:
    // The systems a pass of the main loop runs.
    static constexpr unsigned int AUDIO = 1;
    static constexpr unsigned int INPUT = 2;
    static constexpr unsigned int NETWORK = 4;
    static constexpr unsigned int RENDER = 8;

    // Made after the display, whose virtual resolution it takes.
    explicit GUI(unsigned int systems);
    ~GUI() override;

    // The current event: the mouse follows it, then the children get it; a
    // mouse event that none of them consumes ends the hover.
    bool handleInput() override;
    // Every updater, then the queued messages, so that what the updaters post
    // takes effect in the same pass.
    void update(unsigned int elapsedMilliseconds) override;
    // Polls the screen, when there is one.
    void communicate() override;
    // Queues a copy; a message without a receiver is dropped.
    void postMessage(const core::Message& message) override;

    virtual Component* getScreen() const;
    virtual Component* getHoveredComponent() const;
    // A component is held once however often it asks.
    virtual void insertUpdater(Component* component);
    // The requests of the sending component: "BringToFront", "InsertUpdater",
    // "RemoveUpdater" and "ToggleProgressive"; anything else is ignored.
    void receive(const core::Message& message) override;
    virtual void removeUpdater(Component* component);
    // The screen is not added to the tree: the caller adds it as a child.
    virtual void setScreen(Component* component);
    // The old one gets "Unhovered" before the new one gets "Hovered"; the
    // root's hint follows the new one's. Nothing happens for the current one.
    virtual void setHoveredComponent(Component* component);
    using Component::setHint;
    // The current hint, shown for the hovered component.
    virtual void setHint(const video::Text& text);
    // Whether the mask shares a system with those the root was made with.
    virtual bool isSystemEnabled(unsigned int mask) const;
    // Delivers the queued messages in order, each to its receiver, and those
    // posted meanwhile as well, until the queue is empty.
    virtual void dispatchMessages();

    // Drops the queued messages from or to a component that is going away,
    // which would otherwise be delivered to freed memory.
    void discardMessages(const Component* component);

protected:
    std::list<core::Message> messages;
    Component* screen = nullptr;
    Component* hoveredComponent = nullptr;
    unsigned int systems;
    std::unordered_set<Component*> updaters;

private:
    void bringSenderToFront(Component* component);
};

}  // namespace nuvra::gui
