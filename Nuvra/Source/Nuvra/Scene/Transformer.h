#pragma once

#include "Nuvra/Core/Matrix.h"

namespace nuvra::scene {

// Anything that yields a world matrix on demand, so that something else (a
// particle emitter) can follow it as it moves.
class Transformer {
public:
    virtual ~Transformer() = default;

    virtual core::Matrix getTransformation() const = 0;
};

}  // namespace nuvra::scene
