/*
 * Checks the column-wise storage, products, rotations, inverses and printed form of 4x4 matrices
 * against hand-worked values. Most tests build a matrix with one of the free functions, apply it
 * to a vector or another matrix, and pass the result to expectNear, which compares element by
 * element. Results that need no rounding are compared exactly, by EXPECT_EQ or with a tolerance of
 * 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "Nuvra/Core/Geometry.h"
#include "Nuvra/Core/Matrix.h"

namespace nuvra::core {
namespace {

constexpr float TOLERANCE = 1e-6f;

// Each element equals its own storage index, so a wrong index shows up directly as a wrong value.
Matrix countingMatrix() { return Matrix(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15); }

void expectNear(const Matrix& actual, const Matrix& expected, float tolerance = TOLERANCE) {
    for (unsigned int i = 0; i < 16; ++i) {
        // The whole matrix goes into the message, since one element alone seldom shows which row
        // or column went wrong.
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i << "\n" << actual;
    }
}

void expectNear(const Vector& actual, const Vector& expected) {
    for (unsigned int i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual[i], expected[i], TOLERANCE) << "component " << i << " of " << actual;
    }
}

TEST(MatrixTest, StoresColumnByColumn) {
    Matrix m = countingMatrix();
    EXPECT_EQ(m.get(1, 2), 9);  // column 2 * 4 + row 1
    m.set(3, 0, 42);
    EXPECT_EQ(m[3], 42);
    EXPECT_EQ(m.getColumn(3), Vector(12, 13, 14, 15));
    EXPECT_EQ(m.getRow(1), Vector(1, 5, 9, 13));
    m.setRow(2, Vector(-1, -2, -3, -4));
    // Row 2 crosses column 1 at storage index 1 * 4 + 2 = 6, so the 6 there has become -2.
    EXPECT_EQ(m.getColumn(1), Vector(4, 5, -2, 7));
    m.setColumn(0, Vector(7, 7, 7, 7));
    EXPECT_EQ(m.getData()[2], 7);
    EXPECT_EQ(m.getTransposed().getRow(0), Vector(7, 7, 7, 7));
    // The copy keeps m itself out of the transposition, so its row 1 can serve as the expected
    // value.
    EXPECT_EQ(Matrix(m).transpose().getColumn(1), m.getRow(1));
}

TEST(MatrixTest, ProductsFollowRowTimesColumn) {
    Matrix a = countingMatrix();
    Matrix b = getTranslationMatrix(Vector(1, 2, 3));
    // a * b translates a's columns: column 3 becomes a * (1, 2, 3, 1).
    Matrix product = a * b;
    EXPECT_EQ(product.getColumn(0), a.getColumn(0));
    EXPECT_EQ(product.getColumn(3), a * Vector(1, 2, 3, 1));
    // First component by hand: 0 * 1 + 4 * 2 + 8 * 3 + 12 * 1 = 44.
    EXPECT_EQ(a * Vector(1, 2, 3, 1), Vector(44, 51, 58, 65));

    // *= puts the argument on the left.
    Matrix inPlace = a;
    inPlace *= b;
    expectNear(inPlace, b * a);
    // Guards against both orders giving the same result: element 12 is 12 + 1 * 15 = 27 in b * a
    // but 44 in a * b.
    EXPECT_NE(inPlace.getData()[12], product[12]);
}

TEST(MatrixTest, RotationsTurnTheAxesAsExpected) {
    // Angles are in degrees and right-handed: a quarter turn about y takes +x to -z.
    expectNear(getRotationMatrix(Vector(0, 90, 0)) * Vector(1, 0, 0, 1), Vector(0, 0, -1, 1));
    expectNear(getRotationMatrix(Vector(0, 0, 90)) * Vector(1, 0, 0, 1), Vector(0, 1, 0, 1));
    // x is turned first: y goes to z about x, and z stays about z.
    expectNear(getRotationMatrix(Vector(90, 0, 90)) * Vector(0, 1, 0, 1), Vector(0, 0, 1, 1));
    expectNear(getRotationMatrix(Vector(0, 0, 0)), getIdentityMatrix(), 0);
}

TEST(MatrixTest, QuaternionRotationMatchesTheAngleRotation) {
    // A quaternion holds half the angle: 90 degrees about z needs the sine and cosine of 45
    // degrees, with the scalar part last.
    float half = std::sin(PI / 4);
    // Starts from non-zero elements so that any element setRotation fails to overwrite is noticed.
    Matrix fromQuaternion = countingMatrix();
    fromQuaternion.setRotation(Quaternion(0, 0, half, std::cos(PI / 4)));
    expectNear(fromQuaternion, getRotationMatrix(Vector(0, 0, 90)));

    Matrix identity = countingMatrix();
    identity.setRotation(Quaternion(0, 0, 0, 1));
    expectNear(identity, getIdentityMatrix(), 0);
}

TEST(MatrixTest, RigidInverseUndoesRotationAndTranslation) {
    Matrix transformation = getTranslationMatrix(Vector(4, -2, 7)) * getRotationMatrix(Vector(30, 45, 60));
    // Negating the translation alone would not pass here: once a rotation is involved, the
    // translation has to be turned back as well.
    expectNear(transformation.getRigidInverse() * transformation, getIdentityMatrix());
    expectNear(getTranslationMatrix(Vector(1, 2, 3)).getRigidInverse(),
               getTranslationMatrix(Vector(-1, -2, -3)));
}

TEST(MatrixTest, SplitsIntoRotationAndTranslation) {
    Matrix transformation = getTransformationMatrix(Vector(4, 5, 6), Vector(10, 20, 30));
    Matrix rotation = transformation.getRotation();
    expectNear(rotation, getRotationMatrix(Vector(10, 20, 30)), 0);
    expectNear(transformation.getTranslation(), getTranslationMatrix(Vector(4, 5, 6)), 0);
    // The rotation stands on the right and so acts first; the translation is then not turned by
    // it.
    expectNear(transformation.getTranslation() * rotation, transformation);

    Matrix zero = transformation;
    zero.setZero();
    EXPECT_EQ(zero.getColumn(3), Vector(0, 0, 0, 0));
    zero.setIdentity();
    expectNear(zero, getIdentityMatrix(), 0);
}

TEST(MatrixTest, StreamFormIsFourRows) {
    std::ostringstream stream;
    stream << getTranslationMatrix(Vector(1, 2, 3));
    // The offsets 1, 2, 3 end the first three lines, which shows that rows are printed although
    // storage runs by columns.
    EXPECT_EQ(stream.str(), "(1, 0, 0, 1)\n(0, 1, 0, 2)\n(0, 0, 1, 3)\n(0, 0, 0, 1)\n");
}

}  // namespace
}  // namespace nuvra::core
