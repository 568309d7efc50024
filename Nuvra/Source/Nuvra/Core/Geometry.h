#pragma once

#include "Nuvra/Core/Matrix.h"
#include "Nuvra/Core/Vector.h"

namespace nuvra::core {

// The nearest float to pi.
inline constexpr float PI = 3.14159274f;

Matrix getIdentityMatrix();
Matrix getScaleMatrix(const Vector& scale);
Matrix getTranslationMatrix(const Vector& position);
// Rotations about x, then y, then z (angles in degrees): Rz * Ry * Rx.
Matrix getRotationMatrix(const Vector& angles);
Matrix getTransformationMatrix(const Vector& position, const Vector& angles);
// Columns direction, side and up, each scaled per world axis, then the position.
Matrix getTransformationMatrix(const Vector& position, const Vector& direction, const Vector& side,
                               const Vector& up, const Vector& scale);

float toRadians(float degrees);
float toDegrees(float radians);
bool isPowerOfTwo(unsigned int value);

// Ray parameters t count in lengths of the direction: the hit is origin + direction * t.

// Signed distance of the point from the plane, positive on the normal's side.
float getPlaneDistance(const Vector& point, const Vector& planePoint, const Vector& planeNormal);
// Distance of the point from the half-line that starts at the origin.
float getRayDistance(const Vector& point, const Vector& origin, const Vector& direction);
// Not guarded: a ray parallel to the plane gives an infinite or not-a-number t,
// a plane behind the origin a negative one.
float intersectRayPlane(const Vector& origin, const Vector& direction, const Vector& planePoint,
                        const Vector& planeNormal);
// The nearest hit in front of the origin (the exit when the origin is inside), or -1.
float intersectRaySphere(const Vector& origin, const Vector& direction, const Vector& center, float radius);
// Either face of the triangle counts; -1 for a miss or a hit behind the origin.
float intersectRayTriangle(const Vector& origin, const Vector& direction, const Vector& a, const Vector& b,
                           const Vector& c);
// On x and y: the weights u, v and w of the corners a, b and c that make the point.
void computeBarycentricCoordinates(float& u, float& v, float& w, const Vector& a, const Vector& b,
                                   const Vector& c, const Vector& point);

}  // namespace nuvra::core
