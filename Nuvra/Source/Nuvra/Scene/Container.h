#pragma once

#include <list>

#include "Nuvra/Scene/Component.h"

namespace nuvra::scene {

// A scene component that passes the frame on to an ordered list of children,
// each under its own switches: rendering and updating go from the front of
// the list to the back, so later children draw over earlier ones; input goes
// from the back to the front, and the first child that consumes it ends the
// walk. The container's own switches are for its parent. It only links its
// children: their owner deletes them, after removing them from every
// container that holds them.
class Container : public Component {
public:
    explicit Container(const core::Entity& entity);

    // At the back. A child added twice is visited twice. Never null.
    void add(Component* child);
    // Every entry of the child; one that is not there is ignored.
    void remove(Component* child);

    // True when a child consumed the input.
    bool handleInput() override;
    void render() override;
    void update(unsigned int elapsedMilliseconds) override;

protected:
    // Not owned. A derived scene may reorder it, to draw back to front.
    std::list<Component*> children;
};

}  // namespace nuvra::scene
