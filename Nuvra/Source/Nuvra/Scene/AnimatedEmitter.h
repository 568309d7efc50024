#pragma once

#include "Nuvra/Scene/Emitter.h"

namespace nuvra::scene {

// Draws particles of the animated record with "glsAnimatedEmitter": four
// corners of 20 floats each, with the "interpolation" between two cells of
// the texture at float 4, the "position" at 13 and the two cells' texture
// coordinates at 16 ("textureCoordinate0") and 18 ("textureCoordinate1").
// The particle type keeps its age and lifetime at floats 8 and 9 of its
// first corner. Corners are in world space; the view's state is used as it
// stands.
template <typename P, typename E>
class AnimatedEmitter : public Emitter<P, E> {
    static_assert(sizeof(P) == 320, "an animated particle is four corners of 20 floats");

public:
    using Emitter<P, E>::Emitter;

    // Binds nothing without particles.
    void render() override {
        this->drawParticlesWith("glsAnimatedEmitter", 80,
                                {{"interpolation", 1, 4},
                                 {"position", 3, 13},
                                 {"textureCoordinate1", 2, 18},
                                 {"textureCoordinate0", 2, 16}});
    }
};

}  // namespace nuvra::scene
