/*
 * Walks one list of child pointers for input, drawing and updates, asking each child's switches
 * before its visibility test, so a switched-off child costs no culling.
 */
#include "Nuvra/Scene/Container.h"

namespace nuvra::scene {

Container::Container(const core::Entity& entity) : Component(entity) {}

void Container::add(Component* child) { children.push_back(child); }

void Container::remove(Component* child) { children.remove(child); }

bool Container::handleInput() {
    // A child must not remove itself during its call, here or in the other walks: the loop still
    // steps on from its list node.
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        Component& component = **child;
        if (component.isInputEnabled() && component.isVisible() && component.handleInput()) {
            return true;
        }
    }
    return false;
}

void Container::render() {
    for (Component* child : children) {
        if (child->isRenderEnabled() && child->isVisible()) {
            child->render();
        }
    }
}

void Container::update(unsigned int elapsedMilliseconds) {
    for (Component* child : children) {
        if (child->isUpdateEnabled() && (child->isUpdatedWhenInvisible() || child->isVisible())) {
            child->update(elapsedMilliseconds);
        }
    }
}

}  // namespace nuvra::scene
