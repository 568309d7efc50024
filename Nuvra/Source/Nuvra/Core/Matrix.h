#pragma once

#include <ostream>

#include "Nuvra/Core/Quaternion.h"
#include "Nuvra/Core/Vector.h"

namespace nuvra::core {

// A 4 x 4 matrix stored column by column, as OpenGL takes it: element (row r,
// column c) is at index c * 4 + r, the translation at 12, 13 and 14.
class Matrix {
public:
    // The identity.
    Matrix();
    Matrix(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8, float m9,
           float m10, float m11, float m12, float m13, float m14, float m15);

    // The whole matrix becomes the rotation of a unit quaternion.
    void setRotation(const Quaternion& rotation);

    Vector operator*(const Vector& vector) const;
    // This times the other.
    Matrix operator*(const Matrix& other) const;
    // Applies the argument after this transformation: this becomes other * this.
    Matrix& operator*=(const Matrix& other);

    float operator[](unsigned int index) const { return elements[index]; }
    float& operator[](unsigned int index) { return elements[index]; }
    float get(unsigned int row, unsigned int column) const { return elements[column * 4 + row]; }
    void set(unsigned int row, unsigned int column, float value) { elements[column * 4 + row] = value; }

    Vector getColumn(unsigned int column) const;
    void setColumn(unsigned int column, const Vector& vector);
    Vector getRow(unsigned int row) const;
    void setRow(unsigned int row, const Vector& vector);

    const float* getData() const { return elements; }
    float* getData() { return elements; }

    Matrix getTransposed() const;
    Matrix& transpose();
    // The 3 x 3 rotation and scale part without translation.
    Matrix getRotation() const;
    Matrix getTranslation() const;
    // The inverse of a matrix made only of a rotation and a translation.
    Matrix getRigidInverse() const;

    void setZero();
    void setIdentity();

private:
    float elements[16];
};

std::ostream& operator<<(std::ostream& stream, const Matrix& matrix);

}  // namespace nuvra::core
