/*
 * Holds a center and a radius as plain values; the radius is stored as given, so its sign is the
 * caller's concern.
 */
#pragma once

#include "Nuvra/Core/Vector.h"

namespace nuvra::core {

class Sphere {
public:
    Sphere(const Vector& center, float radius) : center(center), radius(radius) {}

    const Vector& getCenter() const { return center; }
    float getRadius() const { return radius; }
    void setCenter(const Vector& value) { center = value; }
    void setRadius(float value) { radius = value; }

private:
    Vector center;
    float radius;
};

}  // namespace nuvra::core
