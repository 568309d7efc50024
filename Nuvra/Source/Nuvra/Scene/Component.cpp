/*
 * Passes a placement on to the entity base, with a scale of 1 when given four vectors, and counts
 * as visible by default.
 */
#include "Nuvra/Scene/Component.h"

namespace nuvra::scene {

using core::Vector;

Component::Component(const Vector& position, const Vector& direction, const Vector& side, const Vector& up)
    : core::Entity(position, direction, side, up, Vector(1, 1, 1, 1)) {}

Component::Component(const core::Entity& entity) : core::Entity(entity) {}

bool Component::isVisible() const { return true; }

}  // namespace nuvra::scene
