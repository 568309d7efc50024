#pragma once

#include "Nuvra/Core/Entity.h"
#include "Nuvra/Scene/BoxEmission.h"
#include "Nuvra/Scene/SimpleEmitter.h"
#include "Veltrane/Client/Scene/PlasmaParticle.h"

namespace veltrane::client::scene {

// A bomber's plasma trail, "tPlasma": forty streaks a second from the box,
// running on while the bomber is out of view.
class PlasmaEmitter : public nuvra::scene::SimpleEmitter<PlasmaParticle, nuvra::scene::BoxEmission> {
public:
    PlasmaEmitter(const nuvra::core::Entity& placement, const nuvra::scene::BoxEmission& box);

protected:
    PlasmaParticle createParticle() override;
};

}  // namespace veltrane::client::scene
