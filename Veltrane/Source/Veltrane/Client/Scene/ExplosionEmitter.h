#pragma once

#include <memory>

#include "Nuvra/Core/Entity.h"
#include "Nuvra/Scene/AnimatedEmitter.h"
#include "Nuvra/Scene/BoxEmission.h"
#include "Veltrane/Client/Scene/ExplosionParticle.h"

namespace veltrane::client::scene {

// A dying tank's or bomber's explosion, "tGenericExplosion": twenty flashes
// in half a second at random points of the box, kept farthest first so that
// they blend back to front, running on while the unit is out of view.
class ExplosionEmitter : public nuvra::scene::AnimatedEmitter<ExplosionParticle, nuvra::scene::BoxEmission> {
public:
    ExplosionEmitter(const nuvra::core::Entity& placement, const nuvra::scene::BoxEmission& box);

    // A dying unit's: at its centre, with its axes, within 15 of the centre
    // on every axis, one burst at most.
    static std::unique_ptr<ExplosionEmitter> createDeathExplosion();
    // Active exactly while the unit dies; each death has its one burst.
    void setDying(bool dying);

    // The emitter's update, then the particles in descending depth.
    void update(unsigned int elapsedMilliseconds) override;

protected:
    ExplosionParticle createParticle() override;
};

}  // namespace veltrane::client::scene
