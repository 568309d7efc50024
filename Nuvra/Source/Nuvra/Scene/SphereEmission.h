#pragma once

#include "Nuvra/Core/Entity.h"
#include "Nuvra/Core/Sphere.h"

namespace nuvra::scene {

// Starts particles at random points around the emitter's origin, given by
// ranges of angles and of the radius: x the azimuth in degrees, y the polar
// angle in degrees from the +z axis, z the radius. Each range is drawn
// uniformly, so points gather towards the centre and the poles. Both ends
// start at (0, 90, 0), the origin: the emission's creator sets the ranges,
// for instance from the sphere's radius.
class SphereEmission {
public:
    explicit SphereEmission(const core::Sphere& sphere) : sphere(sphere) {}

    // Facing away from the centre through the point; at the origin itself
    // with the world's axes. Draws the radius, the polar angle, then the
    // azimuth from the engine's generator.
    core::Entity emit() const;

    const core::Vector& getMaximum() const { return maximum; }
    const core::Vector& getMinimum() const { return minimum; }
    void setMaximum(const core::Vector& value) { maximum = value; }
    void setMinimum(const core::Vector& value) { minimum = value; }
    const core::Sphere& getSphere() const { return sphere; }

private:
    core::Vector maximum{0, 90, 0};
    core::Vector minimum{0, 90, 0};
    core::Sphere sphere;
};

}  // namespace nuvra::scene
