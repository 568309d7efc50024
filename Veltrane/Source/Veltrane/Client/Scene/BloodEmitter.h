#pragma once

#include "Nuvra/Core/Entity.h"
#include "Nuvra/Core/Sphere.h"
#include "Nuvra/Scene/SimpleEmitter.h"
#include "Nuvra/Scene/SphereEmission.h"
#include "Veltrane/Client/Scene/BloodParticle.h"

namespace veltrane::client::scene {

// A dying trooper's blood, "tBlood": drops spawned within the sphere's
// radius of the emitter's origin, each flying outward and up at 30 to 45
// degrees above the emitter's horizontal, in any direction around. It runs on
// while its owner is out of view.
class BloodEmitter : public nuvra::scene::SimpleEmitter<BloodParticle, nuvra::scene::SphereEmission> {
public:
    // Only the sphere's radius counts.
    BloodEmitter(const nuvra::core::Entity& placement, const nuvra::core::Sphere& sphere);

protected:
    BloodParticle createParticle() override;
};

}  // namespace veltrane::client::scene
