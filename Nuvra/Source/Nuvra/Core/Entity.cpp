/*
 * Keeps position, axes and scale apart and converts them to and from a matrix, whose columns 0 to
 * 3 are read as direction, side, up and position. lookAt rebuilds the three axes and leaves
 * position and scale alone.
 */
#include "Nuvra/Core/Entity.h"

#include "Nuvra/Core/Geometry.h"

namespace nuvra::core {

namespace {

Vector withUnitW(const Vector& vector) { return Vector(vector.getX(), vector.getY(), vector.getZ(), 1); }

}  // namespace

Entity::Entity(const Vector& position, const Vector& direction, const Vector& side, const Vector& up,
               const Vector& scale)
    : direction(direction), side(side), position(position), scale(scale), up(up) {}

// The zero vectors are only placeholders that setTransformation overwrites; the scale of 1 stays.
Entity::Entity(const Matrix& transformation)
    : direction(0, 0, 0), side(0, 0, 0), position(0, 0, 0), scale(1, 1, 1), up(0, 0, 0) {
    setTransformation(transformation);
}

Entity::~Entity() = default;

float Entity::getBoundingRadius() const { return 0; }

Entity& Entity::lookAt(const Vector& target, const Vector& upVector) {
    direction = (target - position).normalize();
    // The up vector may be this entity's own up, so up is overwritten only after side is computed.
    // With direction (1, 0, 0) and up (0, 0, 1) the cross product is (0, -1, 0), negated to the
    // side (0, 1, 0).
    side = direction.cross(upVector).normalize().negate();
    up = direction.cross(side).normalize();
    return *this;
}

Entity& Entity::lookAt(const Vector& target) { return lookAt(target, up); }

Matrix Entity::getTransformation() const {
    return getTransformationMatrix(position, direction, side, up, scale);
}

void Entity::setTransformation(const Matrix& transformation) {
    direction = withUnitW(transformation.getColumn(0));
    side = withUnitW(transformation.getColumn(1));
    up = withUnitW(transformation.getColumn(2));
    position = withUnitW(transformation.getColumn(3));
}

}  // namespace nuvra::core
