#pragma once

#include "Nuvra/Core/Box.h"
#include "Nuvra/Core/Entity.h"

namespace nuvra::scene {

// Starts particles at random points of an axis-aligned box in emitter space.
class BoxEmission {
public:
    explicit BoxEmission(const core::Box& box) : box(box) {}

    // A point between the corners on every axis (either may be the larger),
    // with the world's axes and no scaling. Draws z, then y, then x from the
    // engine's generator.
    core::Entity emit() const;

    const core::Box& getBox() const { return box; }

private:
    core::Box box;
};

}  // namespace nuvra::scene
