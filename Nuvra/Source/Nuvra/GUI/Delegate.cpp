#include "Nuvra/GUI/Delegate.h"

#include "Nuvra/GUI/GUI.h"

namespace nuvra::gui {

using core::Vector;

Delegate::Delegate(core::Component* target)
    : Component(Vector(0, 0, 0, 1), Vector(0, 0, 0, 1)), target(target) {
    setSize(getGUI().getSize());
    setEnabled(false);
    getGUI().connect(this);
}

bool Delegate::handleInput() { return target != nullptr && target->handleInput(); }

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
