/*
 * Builds transformation matrices and answers distance and intersection queries for rays, planes,
 * spheres and triangles. The functions share no state. The matrix builders begin with a default
 * Matrix, the same one getIdentityMatrix returns, and overwrite the entries that differ, with the
 * position in column 3. The ray queries solve for a parameter t along a direction that need not
 * have unit length; the sphere and triangle tests use -1 for a miss, since their hits are not
 * negative.
 */
#include "Nuvra/Core/Geometry.h"

#include <algorithm>
#include <cmath>

namespace nuvra::core {

namespace {

// The rotation about one axis: the two other axes' rows and columns take the
// cosine and sine.
Matrix getAxisRotationMatrix(unsigned int axis, float degrees) {
    float radians = toRadians(degrees);
    float cosine = std::cos(radians);
    float sine = std::sin(radians);
    // The cyclic order gives (1, 2) for x, (2, 0) for y and (0, 1) for z, so one placement of the
    // minus sign serves the three axes. Taking y's pair in ascending order would turn it the other
    // way.
    unsigned int first = (axis + 1) % 3;
    unsigned int second = (axis + 2) % 3;
    Matrix rotation;
    rotation.set(first, first, cosine);
    rotation.set(second, first, sine);
    rotation.set(first, second, -sine);
    rotation.set(second, second, cosine);
    return rotation;
}

}  // namespace

Matrix getIdentityMatrix() { return Matrix(); }

Matrix getScaleMatrix(const Vector& scale) {
    Matrix result;
    for (unsigned int i = 0; i < 3; ++i) {
        result.set(i, i, scale[i]);
    }
    return result;
}

Matrix getTranslationMatrix(const Vector& position) {
    Matrix result;
    result.setColumn(3, Vector(position.getX(), position.getY(), position.getZ(), 1));
    return result;
}

Matrix getRotationMatrix(const Vector& angles) {
    Matrix result;
    for (unsigned int axis = 0; axis < 3; ++axis) {
        // A zero angle would multiply by an identity, so that product is skipped.
        if (angles[axis] != 0) {
            result *= getAxisRotationMatrix(axis, angles[axis]);
        }
    }
    return result;
}

Matrix getTransformationMatrix(const Vector& position, const Vector& angles) {
    Matrix result = getRotationMatrix(angles);
    // Set after the rotation is complete, so the position itself is not rotated.
    result.setColumn(3, Vector(position.getX(), position.getY(), position.getZ(), 1));
    return result;
}

Matrix getTransformationMatrix(const Vector& position, const Vector& direction, const Vector& side,
                               const Vector& up, const Vector& scale) {
    Matrix result;
    const Vector* axes[] = {&direction, &side, &up};
    for (unsigned int column = 0; column < 3; ++column) {
        const Vector& axis = *axes[column];
        // The last component is 0 because an axis is a direction; the position column below takes
        // 1.
        result.setColumn(column, Vector(axis.getX() * scale.getX(), axis.getY() * scale.getY(),
                                        axis.getZ() * scale.getZ(), 0));
    }
    result.setColumn(3, Vector(position.getX(), position.getY(), position.getZ(), 1));
    return result;
}

float toRadians(float degrees) { return (1.0f / 180.0f) * PI * degrees; }

float toDegrees(float radians) { return 180 * radians / PI; }

// Subtracting 1 flips the lowest set bit and the bits under it: 8 & 7 is 0, while 6 & 5 leaves 4.
// Zero has no set bit and would pass that test, hence the first check.
bool isPowerOfTwo(unsigned int value) { return value != 0 && (value & (value - 1)) == 0; }

float getPlaneDistance(const Vector& point, const Vector& planePoint, const Vector& planeNormal) {
    // Dividing by the length lets the normal have any length but zero: normal (0, 0, 2) and a
    // point 3 above the plane give 6 / 2 = 3.
    return planeNormal.dot(point - planePoint) / planeNormal.length();
}

float getRayDistance(const Vector& point, const Vector& origin, const Vector& direction) {
    // The point is projected onto the ray's line. From the origin (0, 0, 0) along (2, 0, 0), the
    // point (4, 3, 0) gives t = 8 / 4 = 2, nearest (4, 0, 0) and distance 3. A t of 0 or less lies
    // behind the start, so the origin itself is nearest.
    float t = direction.dot(point - origin) / direction.dot(direction);
    Vector nearest = t <= 0 ? origin : origin + direction * t;
    return (point - nearest).length();
}

float intersectRayPlane(const Vector& origin, const Vector& direction, const Vector& planePoint,
                        const Vector& planeNormal) {
    // The normal's length cancels out of the quotient, so it need not be normalised.
    return planeNormal.dot(planePoint - origin) / planeNormal.dot(direction);
}

float intersectRaySphere(const Vector& origin, const Vector& direction, const Vector& center, float radius) {
    // Putting the ray into the sphere's equation gives a * t * t + b * t + k = 0. From (0, 0, -5)
    // along (0, 0, 1) to a unit sphere at zero: a = 1, b = -10, k = 24, discriminant 4, q = 6,
    // roots 6 and 4, result 4.
    Vector offset = origin - center;
    float a = direction.dot(direction);
    float b = 2 * direction.dot(offset);
    float k = offset.dot(offset) - radius * radius;
    float discriminant = b * b - 4 * a * k;
    if (discriminant < 0) {
        return -1;
    }
    // q takes the sign of -b so that its two terms never cancel; the roots are
    // q / a and k / q. q is 0 only for a ray that grazes the sphere at the origin.
    float root = std::sqrt(discriminant);
    float q = -(b + (b >= 0 ? root : -root)) / 2;
    float t0 = q / a;
    float t1 = q != 0 ? k / q : 0;
    float nearest = std::min(t0, t1);
    float farthest = std::max(t0, t1);
    if (farthest < 0) {
        return -1;
    }
    // With the origin at the centre of a unit sphere and a unit direction, the roots are -1 and 1,
    // and the exit at 1 is returned.
    return nearest < 0 ? farthest : nearest;
}

float intersectRayTriangle(const Vector& origin, const Vector& direction, const Vector& a, const Vector& b,
                           const Vector& c) {
    // Solves origin + direction * t = a + edge1 * u + edge2 * v by Cramer's rule, leaving as soon
    // as u or v falls outside the triangle.
    Vector edge1 = b - a;
    Vector edge2 = c - a;
    Vector p = direction.cross(edge2);
    float determinant = edge1.dot(p);
    // Zero means that the ray runs parallel to the triangle's plane or that the triangle has no
    // area; the division below needs it excluded.
    if (determinant == 0) {
        return -1;
    }
    float inverse = 1 / determinant;
    Vector s = origin - a;
    float u = s.dot(p) * inverse;
    if (u < 0 || u > 1) {
        return -1;
    }
    Vector q = s.cross(edge1);
    float v = direction.dot(q) * inverse;
    // A sum above 1 lies beyond the edge from b to c.
    if (v < 0 || u + v > 1) {
        return -1;
    }
    float t = edge2.dot(q) * inverse;
    // An origin lying on the triangle gives t = 0 and counts as a miss.
    return t > 0 ? t : -1;
}

void computeBarycentricCoordinates(float& u, float& v, float& w, const Vector& a, const Vector& b,
                                   const Vector& c, const Vector& point) {
    // Twice the signed area of the triangle on x and y, so the corners must not lie on one line
    // there. At point a, u is 1 and the others are 0; a negative weight puts the point outside.
    float determinant =
        (b.getY() - c.getY()) * (a.getX() - c.getX()) + (c.getX() - b.getX()) * (a.getY() - c.getY());
    u = ((b.getY() - c.getY()) * (point.getX() - c.getX()) +
         (c.getX() - b.getX()) * (point.getY() - c.getY())) /
        determinant;
    v = ((c.getY() - a.getY()) * (point.getX() - c.getX()) +
         (a.getX() - c.getX()) * (point.getY() - c.getY())) /
        determinant;
    w = 1 - u - v;
}

}  // namespace nuvra::core
