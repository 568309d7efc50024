/*
 * Links children into one list that runs from back to front, with the kept-on-top ones together at
 * its end, and passes input, drawing and position changes on to them. Children are not owned and
 * handlers may take them out during a walk, so handleInput and render go over copies and check
 * that a child is still there before using it. Children leave through unlink or removeAll, which
 * raise the counter this check relies on.
 */
#include "Nuvra/GUI/Container.h"

#include <algorithm>

#include "Nuvra/GUI/GUI.h"

namespace nuvra::gui {

using core::Vector;

Container::Container(const Vector& position, const Vector& size) : Component(position, size) {}

Container::~Container() {
    // The children outlive the container; none may keep a parent that names freed memory.
    Container::removeAll();
}

bool Container::handleInput() {
    const unsigned int removalsBefore = removals;
    for (Component* child : copyChildren(true)) {
        // Must come before any use of the child, which an earlier child's handler may have
        // deleted.
        if (hasLeft(child, removalsBefore)) {
            continue;
        }
        if (child->isShown() && child->isEnabled() && child->isOnScreen() && child->handleInput()) {
            return true;
        }
    }
    return blockingInput;
}

void Container::render() {
    const unsigned int removalsBefore = removals;
    for (Component* child : copyChildren(false)) {
        if (!hasLeft(child, removalsBefore) && (child->isShown() || child->getAlpha() > 0) &&
            child->isOnScreen()) {
            child->render();
        }
    }
}

bool Container::isOnScreen() const { return neverCulled || Component::isOnScreen(); }

void Container::updateAbsolutePosition() {
    // Its own position first, since the children add theirs to it.
    Component::updateAbsolutePosition();
    for (Component* component : components) {
        component->updateAbsolutePosition();
    }
}

void Container::add(Component* component) {
    // Moved within the tree, it goes on with what it was doing.
    if (Container* oldParent = component->getParent()) {
        auto entry = oldParent->find(component);
        if (entry != oldParent->components.end()) {
            // Also done when the old parent is this container, so a child added twice stands in
            // the list once.
            oldParent->unlink(entry);
        }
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
    // With a, b, K1, K2 in the list and both K kept on top, sending K2 back gives a, b, K2, K1,
    // and sending b back gives b, a, K1, K2.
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
    // Taken out before the insertion, as a flag that just changed would mislead the search for the
    // first kept-on-top child.
    components.erase(entry);
    insertInFront(component);
}

void Container::removeAll() {
    // While the children are still in place for the handlers of the edit that ends.
    if (gui != nullptr) {
        gui->releaseBelow(this);
    }
    ComponentList removed;
    // Emptied before any letGo runs, so a handler that adds a child does not change the list being
    // walked.
    removed.swap(components);
    ++removals;
    for (Component* component : removed) {
        component->setParent(nullptr);
        component->letGo();
    }
}

void Container::remove(Component* component) {
    auto entry = find(component);
    if (entry == components.end()) {
        return;
    }
    unlink(entry);
    // Only with the parent already gone does this yield the relative position.
    component->updateAbsolutePosition();
    component->stopInteraction();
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

std::vector<Component*> Container::copyChildren(bool frontFirst) const {
    return frontFirst ? std::vector<Component*>(components.rbegin(), components.rend())
                      : std::vector<Component*>(components.begin(), components.end());
}

bool Container::hasLeft(const Component* child, unsigned int removalsBefore) const {
    // Without a removal no search is made. The child may be freed, so only its address is
    // compared; one taken out and put back counts as present.
    return removals != removalsBefore &&
           std::find(components.begin(), components.end(), child) == components.end();
}

void Container::unlink(ComponentList::iterator entry) {
    (*entry)->setParent(nullptr);
    components.erase(entry);
    ++removals;
}

}  // namespace nuvra::gui
