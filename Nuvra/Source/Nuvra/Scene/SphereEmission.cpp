#include "Nuvra/Scene/SphereEmission.h"

#include <cmath>

#include "Nuvra/Core/Geometry.h"
#include "Nuvra/Core/Random.h"

namespace nuvra::scene {

using core::getRandomReal;
using core::toRadians;
using core::Vector;

core::Entity SphereEmission::emit() const {
    const auto radius = static_cast<float>(getRandomReal(minimum.getZ(), maximum.getZ()));
    const float polar = toRadians(static_cast<float>(getRandomReal(minimum.getY(), maximum.getY())));
    const float azimuth = toRadians(static_cast<float>(getRandomReal(minimum.getX(), maximum.getX())));
    const Vector point(radius * std::sin(polar) * std::cos(azimuth),
                       radius * std::sin(polar) * std::sin(azimuth), radius * std::cos(polar));
    core::Entity entity(Vector(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1), Vector(1, 1, 1));
    if (point == Vector(0, 0, 0)) {
        return entity;
    }
    // On the polar axis the up vector gives no plane to turn in; the one
    // through the x axis serves, so the axes stay a frame and not a division
    // by zero.
    const bool onPolarAxis = point.getX() == 0 && point.getY() == 0;
    entity.lookAt(point, onPolarAxis ? Vector(-1, 0, 0) : entity.getUp());
    entity.setPosition(point);
    return entity;
}

}  // namespace nuvra::scene
