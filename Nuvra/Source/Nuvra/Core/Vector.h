#pragma once

#include <ostream>
#include <vector>

namespace nuvra::core {

// A position, size or direction: x, y and z are the vector, w rides along. The
// arithmetic keeps the left operand's w; only ==, indexing, the matrix product
// and the text form look at it.
class Vector {
public:
    constexpr Vector(float x = 0, float y = 0, float z = 0, float w = 1) : components{x, y, z, w} {}

    Vector operator+(const Vector& other) const;
    Vector operator-(const Vector& other) const;
    Vector operator*(float factor) const;
    Vector operator/(float divisor) const;
    float operator*(const Vector& other) const;
    Vector& operator+=(const Vector& other);
    Vector& operator-=(const Vector& other);
    Vector& operator*=(float factor);
    Vector& operator/=(float divisor);

    bool operator==(const Vector& other) const;
    bool operator!=(const Vector& other) const;
    // Lexicographic on x, y, z; w does not count.
    bool operator<(const Vector& other) const;
    bool operator>(const Vector& other) const;

    float operator[](unsigned int index) const { return components[index]; }
    float& operator[](unsigned int index) { return components[index]; }
    float get(unsigned int index) const { return (*this)[index]; }
    void set(unsigned int index, float value) { (*this)[index] = value; }

    float getX() const { return components[0]; }
    float getY() const { return components[1]; }
    float getZ() const { return components[2]; }
    float getW() const { return components[3]; }
    void setX(float value) { components[0] = value; }
    void setY(float value) { components[1] = value; }
    void setZ(float value) { components[2] = value; }
    void setW(float value) { components[3] = value; }

    const float* getData() const { return components; }
    float* getData() { return components; }

    float dot(const Vector& other) const;
    Vector cross(const Vector& other) const;
    float length() const;
    float lengthSquared() const;

    // A zero vector becomes not-a-number: callers guard it where it matters.
    Vector& normalize();
    Vector& negate();
    Vector& abs();
    Vector& floor();
    // Halves round away from zero.
    Vector& round();
    Vector& min(const Vector& other);
    Vector& max(const Vector& other);
    // Raised to the minimum first, then lowered to the maximum.
    Vector& clamp(const Vector& minimum, const Vector& maximum);

    // On x and y: true when the vector lies on the inner side of every edge from
    // one point to the next. The outline is not closed implicitly; callers repeat
    // the first point at the end. A clockwise outline (y up) holds its inside.
    bool isInside(const std::vector<Vector>& points) const;

private:
    // x, y, z, w in this order, as the renderer takes them.
    float components[4];
};

std::ostream& operator<<(std::ostream& stream, const Vector& vector);

}  // namespace nuvra::core
