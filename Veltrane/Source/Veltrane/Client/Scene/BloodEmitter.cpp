#include "Veltrane/Client/Scene/BloodEmitter.h"

namespace veltrane::client::scene {

using nuvra::core::Vector;

namespace {

// Azimuth all around, 45 to 60 degrees from the up axis, anywhere within the radius.
nuvra::scene::SphereEmission spreadOf(const nuvra::core::Sphere& sphere) {
    nuvra::scene::SphereEmission spread(sphere);
    spread.setMinimum(Vector(0, 45, 0));
    spread.setMaximum(Vector(360, 60, sphere.getRadius()));
    return spread;
}

}  // namespace

BloodEmitter::BloodEmitter(const nuvra::core::Entity& placement, const nuvra::core::Sphere& sphere)
    : SimpleEmitter(placement, spreadOf(sphere)) {
    setRate(10, 100);
    setTexture("tBlood");
}

BloodParticle BloodEmitter::createParticle() { return BloodParticle(getSpawnEntity()); }

}  // namespace veltrane::client::scene
