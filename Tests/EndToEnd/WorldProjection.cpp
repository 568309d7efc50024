#include "WorldProjection.h"

#include <cmath>

namespace veltrane::test {

namespace {

using nuvra::core::Matrix;
using nuvra::core::Vector;

constexpr float WINDOW_AREA = 1.5f;
constexpr float WINDOW_BOTTOM = 0.25f;
constexpr float NEAR_DISTANCE = 1;
constexpr float FAR_DISTANCE = 2000;

Vector unit(Vector vector) { return vector.normalize(); }

// glFrustum's matrix.
Matrix frustum(float left, float right, float bottom, float top, float near, float far) {
    return Matrix(2 * near / (right - left), 0, 0, 0, 0, 2 * near / (top - bottom), 0, 0,
                  (right + left) / (right - left), (top + bottom) / (top - bottom),
                  -(far + near) / (far - near), -1, 0, 0, -2 * far * near / (far - near), 0);
}

// gluLookAt's matrix for an eye looking along the direction with that up.
Matrix view(const Vector& eye, const Vector& direction, const Vector& up) {
    const Vector right = unit(direction.cross(up));
    const Vector trueUp = right.cross(direction);
    const Matrix rotation(right.getX(), trueUp.getX(), -direction.getX(), 0, right.getY(), trueUp.getY(),
                          -direction.getY(), 0, right.getZ(), trueUp.getZ(), -direction.getZ(), 0, 0, 0, 0,
                          1);
    const Matrix translation(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -eye.getX(), -eye.getY(), -eye.getZ(), 1);
    return rotation * translation;
}

}  // namespace

WorldProjection::WorldProjection(const Vector& windowSize, const Vector& centreGround)
    : windowSize(windowSize) {
    const float aspect = windowSize.getX() / windowSize.getY();
    const float height = std::sqrt(WINDOW_AREA / aspect);
    const float width = aspect * height;
    const float top = WINDOW_BOTTOM + height;

    // The camera's frame as it looks at the origin from its offset: up is the
    // sky's direction made square to the line of sight.
    const Vector offset = unit(Vector(0, -0.25f, 1)) * 1000;
    const Vector direction = unit(Vector(0, 0, 0) - offset);
    const Vector up = unit(Vector(0, 0, 1) - direction * direction.dot(Vector(0, 0, 1)));
    // The ray through the window's centre, and where it meets the ground.
    const Vector centreRay = direction + up * ((WINDOW_BOTTOM + top) / 2);
    const Vector groundAhead = offset + centreRay * (-offset.getZ() / centreRay.getZ());
    cameraPosition = offset + centreGround - groundAhead;
    cameraPosition.setZ(offset.getZ());

    viewProjection = frustum(-width / 2, width / 2, WINDOW_BOTTOM, top, NEAR_DISTANCE, FAR_DISTANCE) *
                     view(cameraPosition, direction, up);
}

Vector WorldProjection::project(const Vector& world) const {
    const Vector clip = viewProjection * Vector(world.getX(), world.getY(), world.getZ(), 1);
    const float x = clip.getX() / clip.getW();
    const float y = clip.getY() / clip.getW();
    const float z = clip.getZ() / clip.getW();
    return Vector((x + 1) / 2 * windowSize.getX(), (1 - y) / 2 * windowSize.getY(), (z + 1) / 2, 1);
}

}  // namespace veltrane::test
