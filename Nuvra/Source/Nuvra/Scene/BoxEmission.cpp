/*
 * Builds a particle's starting entity from three random draws, one for each axis of the box.
 */
#include "Nuvra/Scene/BoxEmission.h"

#include "Nuvra/Core/Random.h"

namespace nuvra::scene {

using core::getRandomReal;
using core::Vector;

core::Entity BoxEmission::emit() const {
    const Vector& minimum = box.getMinimum();
    const Vector& maximum = box.getMaximum();
    // Separate statements fix the order of the draws. As arguments of one call their order would
    // be unspecified, and the same seed could give other points.
    const auto z = static_cast<float>(getRandomReal(minimum.getZ(), maximum.getZ()));
    const auto y = static_cast<float>(getRandomReal(minimum.getY(), maximum.getY()));
    const auto x = static_cast<float>(getRandomReal(minimum.getX(), maximum.getX()));
    return core::Entity(Vector(x, y, z), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1), Vector(1, 1, 1));
}

}  // namespace nuvra::scene
