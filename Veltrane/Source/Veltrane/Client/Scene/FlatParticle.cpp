#include "Veltrane/Client/Scene/FlatParticle.h"

#include "Nuvra/Core/Entity.h"

namespace veltrane::client::scene {

using nuvra::core::Vector;

namespace {

// The base record's quad stands in its frame's side-up plane: with the
// direction up and the up axis along -x it lies on the ground, facing up.
const nuvra::core::Entity FLAT_FRAME(Vector(0, 0, 0), Vector(0, 0, 1), Vector(0, 1, 0), Vector(-1, 0, 0),
                                     Vector(1, 1, 1));

}  // namespace

FlatParticle::FlatParticle(const Vector& size, const Vector& origin, const Vector& velocity,
                           unsigned int lifetimeMilliseconds, float angle, unsigned int frames)
    : Particle(FLAT_FRAME, size, origin, velocity, lifetimeMilliseconds, angle, frames, frames) {}

void FlatParticle::advance(unsigned int elapsedMilliseconds, float growth, float fallMilliseconds) {
    // The base step places the corners by the scale it finds: this update's.
    setScale(1 + growth * (getAge() + static_cast<float>(elapsedMilliseconds)) / getLifetime());
    Particle::update(elapsedMilliseconds);
    if (fallMilliseconds > 0) {
        const float fallen = getAge() / fallMilliseconds;
        for (unsigned int corner = 0; corner < 4; ++corner) {
            getVertex(corner).position[2] -= fallen * fallen;
        }
    }
}

void FlatParticle::setColor(float red, float green, float blue) {
    for (unsigned int corner = 0; corner < 4; ++corner) {
        float* color = getVertex(corner).color;
        color[0] = red;
        color[1] = green;
        color[2] = blue;
    }
}

}  // namespace veltrane::client::scene
