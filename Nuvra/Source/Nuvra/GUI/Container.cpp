#include "Nuvra/GUI/Container.h"

#include <algorithm>

namespace nuvra::gui {

using core::Vector;

Container::Container(const Vector& position, const Vector& size) : Component(position, size) {}

Container::~Container() {
    // The children outlive the container; none may keep a parent that names freed memory.
    Container::removeAll();
}

bool Container::handleInput() {
    for (auto child = components.rbegin(); child != components.rend(); ++child) {
        Component& component = **child;
        if (component.isShown() && component.isEnabled() && component.isOnScreen() &&
            component.handleInput()) {
            return true;
        }
    }
    return blockingInput;
}

void Container::render() {
    for (Component* component : components) {
        if ((component->isShown() || component->getAlpha() > 0) && component->isOnScreen()) {
            component->render();
        }
    }
}

bool Container::isOnScreen() const { return neverCulled || Component::isOnScreen(); }

void Container::updateAbsolutePosition() {
    Component::updateAbsolutePosition();
    for (Component* component : components) {
        component->updateAbsolutePosition();
    }
}

void Container::add(Component* component) {
    if (Container* oldParent = component->getParent()) {
        oldParent->remove(component);
    }
    component->setParent(this);
    component->updateAbsolutePosition();
    insertInFront(component);
}

void Container::sendChildToBack(Component* component) {
    auto entry = find(component);
    if (entry == components.end()) {
        return;
    }
    components.erase(entry);
    if (component->isKeptOnTop()) {
        insertBeforeKeptOnTop(component);
    } else {
        components.push_front(component);
    }
}

void Container::bringChildToFront(Component* component) {
    auto entry = find(component);
    if (entry == components.end()) {
        return;
    }
    components.erase(entry);
    insertInFront(component);
}

void Container::removeAll() {
    for (Component* component : components) {
        component->setParent(nullptr);
    }
    components.clear();
}

void Container::remove(Component* component) {
    auto entry = find(component);
    if (entry == components.end()) {
        return;
    }
    component->setParent(nullptr);
    component->updateAbsolutePosition();
    components.erase(entry);
}

unsigned int Container::getComponentCount() const { return static_cast<unsigned int>(components.size()); }

bool Container::propagatesBringToFront() const { return propagatingBringToFront; }

void Container::setPropagatesBringToFront(bool value) { propagatingBringToFront = value; }

void Container::setNeverCulled(bool value) { neverCulled = value; }

void Container::insertInFront(Component* component) {
    if (component->isKeptOnTop()) {
        components.push_back(component);
    } else {
        insertBeforeKeptOnTop(component);
    }
}

void Container::insertBeforeKeptOnTop(Component* component) {
    components.insert(std::find_if(components.begin(), components.end(),
                                   [](const Component* child) { return child->isKeptOnTop(); }),
                      component);
}

Container::ComponentList::iterator Container::find(Component* component) {
    return std::find(components.begin(), components.end(), component);
}

}  // namespace nuvra::gui
