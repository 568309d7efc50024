#pragma once

#include "Nuvra/Core/Matrix.h"
#include "Nuvra/Core/Vector.h"

namespace nuvra::core {

// A placement in 3-D space: a position, three axis vectors (direction = local x,
// side = local y, up = local z) and scale factors per world axis.
class Entity {
public:
    Entity(const Vector& position, const Vector& direction, const Vector& side, const Vector& up,
           const Vector& scale);
    // Unscaled, placed as the transformation says.
    explicit Entity(const Matrix& transformation);
    virtual ~Entity();

    // The radius of a sphere about the position that encloses the entity.
    virtual float getBoundingRadius() const;

    const Vector& getDirection() const { return direction; }
    const Vector& getSide() const { return side; }
    const Vector& getPosition() const { return position; }
    const Vector& getScale() const { return scale; }
    const Vector& getUp() const { return up; }
    void setDirection(const Vector& value) { direction = value; }
    void setSide(const Vector& value) { side = value; }
    void setPosition(const Vector& value) { position = value; }
    void setScale(const Vector& value) { scale = value; }
    void setUp(const Vector& value) { up = value; }

    // Faces the target; the up vector only picks the plane, the stored up ends
    // perpendicular to direction and side.
    Entity& lookAt(const Vector& target, const Vector& upVector);
    Entity& lookAt(const Vector& target);

    Matrix getTransformation() const;
    // Takes axes and position from the matrix; a scaled matrix leaves its scale
    // in the axes, the entity's own scale stays.
    void setTransformation(const Matrix& transformation);

private:
    Vector direction;
    Vector side;
    Vector position;
    Vector scale;
    Vector up;
};

}  // namespace nuvra::core
