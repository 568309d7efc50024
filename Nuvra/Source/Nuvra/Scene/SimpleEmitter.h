#pragma once

#include "Nuvra/Core/Color.h"
#include "Nuvra/Scene/Emitter.h"
#include "Nuvra/Scene/Particle.h"
#include "Nuvra/Video/Renderer.h"

namespace nuvra::scene {

// Draws particles laid out as the base record with "glsSimpleEmitter": each
// corner's texel of the emitter's texture times its colour. The corners are
// in world space already; the view's transformation, blending and depth
// state are used as they stand. Client emitters supply createParticle.
template <typename P, typename E>
class SimpleEmitter : public Emitter<P, E> {
    static_assert(sizeof(P) == sizeof(Particle), "the particles are drawn as the base record");

public:
    using Emitter<P, E>::Emitter;

    // Binds nothing without particles; leaves the current colour opaque white.
    void render() override {
        if (this->drawParticlesWith("glsSimpleEmitter", sizeof(Particle::Vertex),
                                    {{"position", 3, 10}, {"textureCoordinate0", 2, 13}, {"color", 4, 0}})) {
            core::Singleton<video::Renderer>::getInstance().setColor(core::Color(1, 1, 1, 1));
        }
    }
};

}  // namespace nuvra::scene
