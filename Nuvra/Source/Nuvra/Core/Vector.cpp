/*
 * Implements the vector's arithmetic, comparisons, geometry and text form. The in-place operations
 * run through applyToXYZ, directly or by way of *=, and return the vector itself so that calls can
 * be chained. The arithmetic operators that return a new vector apply the in-place form to a copy
 * of the left operand, which is how its w survives. Lengths and the product of two vectors rest on
 * dot, which leaves w out.
 */
#include "Nuvra/Core/Vector.h"

#include <algorithm>
#include <cmath>

namespace nuvra::core {

namespace {

// The arithmetic leaves w alone: it applies the operation to x, y and z only.
template <class Operation>
Vector& applyToXYZ(Vector& vector, Operation operation) {
    for (unsigned int i = 0; i < 3; ++i) {
        vector[i] = operation(vector[i], i);
    }
    return vector;
}

}  // namespace

Vector Vector::operator+(const Vector& other) const { return Vector(*this) += other; }

Vector Vector::operator-(const Vector& other) const { return Vector(*this) -= other; }

Vector Vector::operator*(float factor) const { return Vector(*this) *= factor; }

Vector Vector::operator/(float divisor) const { return Vector(*this) /= divisor; }

float Vector::operator*(const Vector& other) const { return dot(other); }

Vector& Vector::operator+=(const Vector& other) {
    return applyToXYZ(*this, [&](float value, unsigned int i) { return value + other[i]; });
}

Vector& Vector::operator-=(const Vector& other) {
    return applyToXYZ(*this, [&](float value, unsigned int i) { return value - other[i]; });
}

Vector& Vector::operator*=(float factor) {
    return applyToXYZ(*this, [=](float value, unsigned int) { return value * factor; });
}

// Multiplies by the reciprocal, so the last digit can differ from a true division. A divisor of 0
// raises no error: components become infinite, or not-a-number where they were 0.
Vector& Vector::operator/=(float divisor) { return *this *= 1.0f / divisor; }

bool Vector::operator==(const Vector& other) const {
    return std::equal(components, components + 4, other.components);
}

bool Vector::operator!=(const Vector& other) const { return !(*this == other); }

// Compares three of the four components, so two vectors that differ only in w are equivalent as
// keys of an ordered container although == tells them apart.
bool Vector::operator<(const Vector& other) const {
    return std::lexicographical_compare(components, components + 3, other.components, other.components + 3);
}

bool Vector::operator>(const Vector& other) const { return other < *this; }

float Vector::dot(const Vector& other) const {
    return getX() * other.getX() + getY() * other.getY() + getZ() * other.getZ();
}

// The result is a new vector whose w is 1, whatever the operands hold. Swapping the operands flips
// its sign: x cross y gives (0, 0, 1), y cross x gives (0, 0, -1).
Vector Vector::cross(const Vector& other) const {
    return Vector(getY() * other.getZ() - getZ() * other.getY(),
                  getZ() * other.getX() - getX() * other.getZ(),
                  getX() * other.getY() - getY() * other.getX(), 1);
}

float Vector::length() const { return std::sqrt(lengthSquared()); }

float Vector::lengthSquared() const { return dot(*this); }

Vector& Vector::normalize() { return *this *= 1.0f / length(); }

Vector& Vector::negate() {
    return applyToXYZ(*this, [](float value, unsigned int) { return -value; });
}

Vector& Vector::abs() {
    return applyToXYZ(*this, [](float value, unsigned int) { return std::fabs(value); });
}

Vector& Vector::floor() {
    return applyToXYZ(*this, [](float value, unsigned int) { return std::floor(value); });
}

Vector& Vector::round() {
    return applyToXYZ(*this, [](float value, unsigned int) { return std::round(value); });
}

Vector& Vector::min(const Vector& other) {
    return applyToXYZ(*this, [&](float value, unsigned int i) { return std::min(value, other[i]); });
}

Vector& Vector::max(const Vector& other) {
    return applyToXYZ(*this, [&](float value, unsigned int i) { return std::max(value, other[i]); });
}

// For x = 5, y = -5 and limits 0 and 1, max gives 5 and 0, then min gives 1 and 0. As min runs
// last, the maximum wins when the limits cross.
Vector& Vector::clamp(const Vector& minimum, const Vector& maximum) { return max(minimum).min(maximum); }

bool Vector::isInside(const std::vector<Vector>& points) const {
    // Starting at 1 pairs each point with its predecessor and skips the loop for an empty list,
    // where size() - 1 would wrap around.
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Vector& a = points[i - 1];
        const Vector& b = points[i];
        // The sign tells on which side of the edge a to b the vector lies. For (0.5, 0.5) and the
        // edge (0, 0) to (0, 1) it is -0.5 * 0 + -0.5 * -1 = 0.5, the inner side; 0 means on the
        // edge's line and is accepted. One negative edge refuses the vector, so the test suits
        // convex outlines.
        float side =
            (a.getY() - getY()) * (b.getX() - a.getX()) + (a.getX() - getX()) * (a.getY() - b.getY());
        if (side < 0) {
            return false;
        }
    }
    return true;
}

std::ostream& operator<<(std::ostream& stream, const Vector& vector) {
    return stream << "(" << vector.getX() << ", " << vector.getY() << ", " << vector.getZ() << ", "
                  << vector.getW() << ")";
}

}  // namespace nuvra::core
