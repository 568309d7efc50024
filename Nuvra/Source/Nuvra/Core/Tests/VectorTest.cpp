/*
 * Pins down the vector's arithmetic, comparisons, in-place operations, outline test and text form,
 * with particular care for what happens to w. Results are compared with ==, which is exact and
 * includes w, so an expected vector also states the w that must come out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "Nuvra/Core/Vector.h"

namespace nuvra::core {
namespace {

TEST(VectorTest, ArithmeticActsOnXYZAndKeepsTheLeftW) {
    EXPECT_EQ(Vector(1, 2, 3, 5) + Vector(1, 1, 1, 9), Vector(2, 3, 4, 5));
    EXPECT_EQ(Vector(1, 2, 3, 5) - Vector(1, 1, 1, 9), Vector(0, 1, 2, 5));
    EXPECT_EQ(Vector(1, 2, 3, 5) * 2, Vector(2, 4, 6, 5));
    EXPECT_EQ(Vector(2, 4, 6, 7) / 2, Vector(1, 2, 3, 7));
    // 1*4 + 2*5 + 3*6 gives 32; the w values 5 and 9 add nothing.
    EXPECT_EQ(Vector(1, 2, 3, 5) * Vector(4, 5, 6, 9), 32);

    Vector v(1, 2, 3, 5);
    v += Vector(1, 1, 1, 9);
    v -= Vector(0, 0, 1, 9);
    v *= 3;
    v /= 2;
    // Step by step, x, y and z go from (1, 2, 3) to (2, 3, 4), (2, 3, 3), (6, 9, 9) and (3, 4.5,
    // 4.5), while w stays 5.
    EXPECT_EQ(v, Vector(3, 4.5f, 4.5f, 5));
}

TEST(VectorTest, CrossProductIsRightHandedWithUnitW) {
    EXPECT_EQ(Vector(1, 0, 0, 7).cross(Vector(0, 1, 0, 7)), Vector(0, 0, 1, 1));
    EXPECT_EQ(Vector(0, 1, 0, 0).cross(Vector(0, 0, 1, 0)), Vector(1, 0, 0, 1));
}

TEST(VectorTest, EqualityCountsWButOrderingDoesNot) {
    Vector a(1, 2, 3, 4);
    Vector b(1, 2, 3, 5);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    // Vectors that differ only in w are unequal, yet neither comes before the other.
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(a > b);
    // The first differing component decides: here y, as 2 < 3, whatever z holds. In the next line
    // x alone decides.
    EXPECT_TRUE(Vector(1, 2, 3) < Vector(1, 3, 0));
    EXPECT_TRUE(Vector(2, 0, 0) > Vector(1, 9, 9));
}

TEST(VectorTest, DefaultsAndIndexingCoverW) {
    EXPECT_EQ(Vector(), Vector(0, 0, 0, 1));
    Vector v(1, 2, 3);
    EXPECT_EQ(v.getW(), 1);
    v[3] = 8;
    v.set(0, 5);
    EXPECT_EQ(v, Vector(5, 2, 3, 8));
    EXPECT_EQ(v.get(3), 8);
    EXPECT_EQ(v.getData()[1], 2);
}

TEST(VectorTest, InPlaceOperationsLeaveWAlone) {
    EXPECT_EQ(Vector(2.5f, -2.5f, 0.4f, 0.5f).round(), Vector(3, -3, 0, 0.5f));
    EXPECT_EQ(Vector(1.5f, -1.5f, 2, 0.5f).floor(), Vector(1, -2, 2, 0.5f));
    // Negating the zero gives -0, which still compares equal to 0.
    EXPECT_EQ(Vector(1, -2, 0, 3).negate(), Vector(-1, 2, 0, 3));
    EXPECT_EQ(Vector(1, -2, -0.5f, -3).abs(), Vector(1, 2, 0.5f, -3));
    EXPECT_EQ(Vector(1, 5, 3, 2).min(Vector(2, 4, 3, 9)), Vector(1, 4, 3, 2));
    EXPECT_EQ(Vector(1, 5, 3, 2).max(Vector(2, 4, 3, 9)), Vector(2, 5, 3, 2));
    EXPECT_EQ(Vector(0, 3, 4, 2).normalize(), Vector(0, 0.6f, 0.8f, 2));
    EXPECT_EQ(Vector(0, 3, 4, 2).length(), 5);
    EXPECT_EQ(Vector(0, 3, 4, 2).lengthSquared(), 25);
}

TEST(VectorTest, NormalizingZeroGivesNotANumber) {
    Vector v = Vector(0, 0, 0).normalize();
    // The length is 0, so the factor is infinite, and 0 times infinity is not a number. Such a
    // value equals nothing, not even itself, hence isnan instead of a comparison.
    EXPECT_TRUE(std::isnan(v.getX()));
}

TEST(VectorTest, ClampRaisesToTheMinimumThenLowersToTheMaximum) {
    Vector low(0, 0, 0);
    Vector high(1, 1, 1);
    EXPECT_EQ(Vector(5, -5, 0.5f).clamp(low, high), Vector(1, 0, 0.5f));
    EXPECT_EQ(Vector(5, -5, 0.5f, 3).clamp(low, high).getW(), 3);
    // A minimum above the maximum ends at the maximum.
    EXPECT_EQ(Vector(5, -5, 0.5f).clamp(Vector(2, 2, 2), high), Vector(1, 1, 1));
}

TEST(VectorTest, IsInsideOnTheInnerSideOfEveryEdge) {
    const std::vector<Vector> clockwise = {Vector(0, 0), Vector(0, 1), Vector(1, 1), Vector(1, 0),
                                           Vector(0, 0)};
    const std::vector<Vector> counterClockwise(clockwise.rbegin(), clockwise.rend());
    const Vector centre(0.5f, 0.5f);
    EXPECT_TRUE(centre.isInside(clockwise));
    // Reversing the outline flips the sign of each edge's side value, so the centre counts as
    // outside.
    EXPECT_FALSE(centre.isInside(counterClockwise));
    EXPECT_FALSE(Vector(1.5f, 0.5f).isInside(clockwise));
    EXPECT_TRUE(Vector(0, 0.5f).isInside(clockwise));  // on an edge
    const std::vector<Vector> hexagon = {Vector(0, 176),  Vector(128, 80),   Vector(128, -80),
                                         Vector(0, -176), Vector(-128, -80), Vector(-128, 80),
                                         Vector(0, 176)};
    EXPECT_TRUE(Vector(0, 0).isInside(hexagon));
    EXPECT_TRUE(Vector(-120, 70).isInside(hexagon));
    // The point is within the hexagon's bounding box but beyond its upper right edge, from (0,
    // 176) to (128, 80): 26 * 128 - 100 * 96 = -6272, which is negative.
    EXPECT_FALSE(Vector(100, 150).isInside(hexagon));
    // One point or none makes no edge, so nothing can refuse the vector.
    EXPECT_TRUE(Vector(9, 9).isInside({Vector(0, 0)}));
    EXPECT_TRUE(Vector(9, 9).isInside({}));
}

TEST(VectorTest, StreamFormShowsAllFourComponents) {
    std::ostringstream stream;
    stream << Vector(1, 2, 3) << " " << Vector(0.5f, -1, 0, 0);
    EXPECT_EQ(stream.str(), "(1, 2, 3, 1) (0.5, -1, 0, 0)");
}

}  // namespace
}  // namespace nuvra::core
