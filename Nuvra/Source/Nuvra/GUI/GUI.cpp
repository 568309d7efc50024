#include "Nuvra/GUI/GUI.h"

#include <vector>

#include "Nuvra/Input/Mouse.h"
#include "Nuvra/Video/Display.h"

namespace nuvra::gui {

using core::Message;
using core::Messenger;
using core::Singleton;
using core::Vector;

GUI::GUI(unsigned int systems)
    : Container(Vector(0, 0, 0, 1), Singleton<video::Display>::getInstance().getVirtualResolution()),
      systems(systems) {
    gui = this;
    // Set directly: the root is never one of its own updaters.
    alpha = 1;
}

GUI::~GUI() {
    if (gui == this) {
        gui = nullptr;
    }
}

bool GUI::handleInput() {
    input::Mouse& mouse = Singleton<input::Mouse>::getInstance();
    mouse.update();
    if (Container::handleInput()) {
        return true;
    }
    if (mouse.isMouseEvent()) {
        setHoveredComponent(nullptr);
    }
    return false;
}

void GUI::update(unsigned int elapsedMilliseconds) {
    // An updater may delete itself or another one: each is looked up again before its turn.
    const std::vector<Component*> pass(updaters.begin(), updaters.end());
    for (Component* component : pass) {
        if (updaters.count(component) != 0) {
            component->update(elapsedMilliseconds);
        }
    }
    dispatchMessages();
}

void GUI::communicate() {
    if (screen != nullptr) {
        screen->communicate();
    }
}

void GUI::postMessage(const Message& message) {
    if (message.getReceiver() != nullptr) {
        messages.push_back(message);
    }
}

Component* GUI::getScreen() const { return screen; }

Component* GUI::getHoveredComponent() const { return hoveredComponent; }

void GUI::insertUpdater(Component* component) { updaters.insert(component); }

void GUI::receive(const Message& message) {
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

void GUI::setHoveredComponent(Component* component) {
    if (component == hoveredComponent) {
        return;
    }
    if (hoveredComponent != nullptr) {
        hoveredComponent->setHovered(false);
    }
    if (component == nullptr) {
        setHint(video::Text());
    } else {
        component->setHovered(true);
        setHint(component->getHint());
    }
    hoveredComponent = component;
}

void GUI::setHint(const video::Text& text) { hint = text; }

bool GUI::isSystemEnabled(unsigned int mask) const { return (systems & mask) != 0; }

void GUI::dispatchMessages() {
    // One at a time from the front: a delivery may post more, delivered in
    // this call too, or delete a component, whose messages then leave the queue.
    while (!messages.empty()) {
        const Message message = messages.front();
        messages.pop_front();
        message.getReceiver()->receive(message);
    }
}

void GUI::discardMessages(const Component* component) {
    const Messenger* messenger = component;
    messages.remove_if([messenger](const Message& message) {
        return message.getSender() == messenger || message.getReceiver() == messenger;
    });
}

void GUI::bringSenderToFront(Component* component) {
    // Up the tree while the containers pass the request on.
    Component* child = component;
    Container* parent = child->getParent();
    while (parent != nullptr) {
        parent->bringChildToFront(child);
        if (!parent->propagatesBringToFront()) {
            break;
        }
        child = parent;
        parent = child->getParent();
    }
}

}  // namespace nuvra::gui
