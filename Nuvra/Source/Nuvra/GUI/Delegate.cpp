#include "Nuvra/GUI/Delegate.h"

#include "Nuvra/GUI/GUI.h"
#include "Nuvra/Input/Mouse.h"

namespace nuvra::gui {

using core::Vector;

Delegate::Delegate(core::Component* target)
    : Component(Vector(0, 0, 0, 1), Vector(0, 0, 0, 1)), target(target) {
    setSize(getGUI().getSize());
    setEnabled(false);
    getGUI().connect(this);
}

bool Delegate::handleInput() {
    if (target == nullptr || !target->handleInput()) {
        return false;
    }
    // Like any component that takes a pointer's event over itself, it is the
    // one under the pointer now: no other keeps the hover and its hint.
    if (core::Singleton<input::Mouse>::getInstance().isMouseEvent() && isMouseOver()) {
        hover();
    }
    return true;
}

void Delegate::render() {
    if (target != nullptr) {
        target->render();
    }
}

void Delegate::update(unsigned int elapsedMilliseconds) {
    if (target != nullptr) {
        target->update(elapsedMilliseconds);
    }
}

void Delegate::receive(const core::Message& message) {
    Component::receive(message);
    if (message.is("Resized") && message.getSender() == &getGUI()) {
        setSize(getGUI().getSize());
    }
}

}  // namespace nuvra::gui
