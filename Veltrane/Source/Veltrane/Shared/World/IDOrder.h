#pragma once

#include "Nuvra/Core/IDObject.h"

namespace veltrane::shared::world {

// Orders world objects by id, so that a walk over a set of players or
// territories is the same in every run and a seed reproduces a game. Sets
// ordered this way must not hold an object whose id changes, nor a deleted one.
struct IDOrder {
    using is_transparent = void;

    bool operator()(const nuvra::core::IDObject* left, const nuvra::core::IDObject* right) const {
        return left->getID() < right->getID();
    }
};

}  // namespace veltrane::shared::world
