/*
 * Builds, combines and takes apart 4 x 4 transformations that act on column vectors, so in a
 * product the right-hand matrix is applied first. Access by row goes through get and set, while a
 * whole column is read or written as four consecutive floats. Products and the rigid inverse are
 * gathered in a separate result, because their inputs would be overwritten if they worked in
 * place.
 */
#include "Nuvra/Core/Matrix.h"

#include <algorithm>
#include <utility>

namespace nuvra::core {

Matrix::Matrix() { setIdentity(); }

Matrix::Matrix(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8,
               float m9, float m10, float m11, float m12, float m13, float m14, float m15)
    : elements{m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15} {}

// The arguments run down the columns, so each line below is a column, not a row. A quarter turn
// about z has z * z = w * z = 0.5, which makes the first column (0, 1, 0, 0): the x axis turns
// onto y. The quaternion is not normalised here, so another length would distort the result.
void Matrix::setRotation(const Quaternion& rotation) {
    float x = rotation.getX();
    float y = rotation.getY();
    float z = rotation.getZ();
    float w = rotation.getW();
    *this = Matrix(1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y), 0,  //
                   2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x), 0,  //
                   2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y), 0,  //
                   0, 0, 0, 1);
}

Vector Matrix::operator*(const Vector& vector) const {
    Vector result;
    for (unsigned int row = 0; row < 4; ++row) {
        float sum = 0;
        for (unsigned int column = 0; column < 4; ++column) {
            sum += get(row, column) * vector[column];
        }
        result[row] = sum;
    }
    return result;
}

Matrix Matrix::operator*(const Matrix& other) const {
    Matrix result;
    for (unsigned int row = 0; row < 4; ++row) {
        for (unsigned int column = 0; column < 4; ++column) {
            float sum = 0;
            for (unsigned int k = 0; k < 4; ++k) {
                sum += get(row, k) * other.get(k, column);
            }
            result.set(row, column, sum);
        }
    }
    return result;
}

// The product is complete before it is assigned, so a matrix may be multiplied by itself.
Matrix& Matrix::operator*=(const Matrix& other) { return *this = other * *this; }

Vector Matrix::getColumn(unsigned int column) const {
    // Column 3 starts at element 12; the index is not checked and must be 0 to 3.
    const float* first = elements + column * 4;
    return Vector(first[0], first[1], first[2], first[3]);
}

void Matrix::setColumn(unsigned int column, const Vector& vector) {
    std::copy(vector.getData(), vector.getData() + 4, elements + column * 4);
}

Vector Matrix::getRow(unsigned int row) const {
    return Vector(get(row, 0), get(row, 1), get(row, 2), get(row, 3));
}

void Matrix::setRow(unsigned int row, const Vector& vector) {
    for (unsigned int column = 0; column < 4; ++column) {
        set(row, column, vector[column]);
    }
}

Matrix Matrix::getTransposed() const { return Matrix(*this).transpose(); }

Matrix& Matrix::transpose() {
    for (unsigned int row = 0; row < 4; ++row) {
        // Starting right of the diagonal swaps each pair once; a full range would swap every pair
        // back.
        for (unsigned int column = row + 1; column < 4; ++column) {
            std::swap(elements[column * 4 + row], elements[row * 4 + column]);
        }
    }
    return *this;
}

Matrix Matrix::getRotation() const {
    Matrix result(*this);
    // Both writes put 1 in the shared corner, so their order does not matter.
    result.setRow(3, Vector(0, 0, 0, 1));
    result.setColumn(3, Vector(0, 0, 0, 1));
    return result;
}

Matrix Matrix::getTranslation() const {
    // The result starts as the identity, so only the last column has to be filled.
    Matrix result;
    result.setColumn(3, Vector(elements[12], elements[13], elements[14], 1));
    return result;
}

Matrix Matrix::getRigidInverse() const {
    Matrix result(*this);
    for (unsigned int row = 0; row < 3; ++row) {
        for (unsigned int column = 0; column < 3; ++column) {
            // Transposing inverts the 3 x 3 part only while it is a pure rotation; any scale would
            // make the result wrong.
            result.set(row, column, get(column, row));
        }
    }
    // The translation turned back by the inverse rotation: -(R^T t).
    Vector translation = getColumn(3);
    for (unsigned int row = 0; row < 3; ++row) {
        // Column r of the rotation is row r of its transpose. With a quarter turn about z and a
        // translation of (3, 0, 0), the columns (0, 1, 0) and (-1, 0, 0) give 0 and 3, so the
        // inverse moves by (0, 3, 0).
        result.set(row, 3, -getColumn(row).dot(translation));
    }
    return result;
}

void Matrix::setZero() { std::fill(elements, elements + 16, 0.0f); }

void Matrix::setIdentity() {
    setZero();
    for (unsigned int i = 0; i < 4; ++i) {
        set(i, i, 1);
    }
}

std::ostream& operator<<(std::ostream& stream, const Matrix& matrix) {
    for (unsigned int row = 0; row < 4; ++row) {
        stream << matrix.getRow(row) << std::endl;
    }
    return stream;
}

}  // namespace nuvra::core
