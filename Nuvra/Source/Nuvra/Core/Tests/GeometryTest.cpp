#include <gtest/gtest.h>

#include <cmath>

#include "Nuvra/Core/Geometry.h"

namespace nuvra::core {
namespace {

TEST(GeometryTest, IsPowerOfTwoWantsExactlyOneBit) {
    const struct {
        unsigned int value;
        bool expected;
    } cases[] = {{0, false},   {1, true},           {2, true},           {6, false},
                 {1024, true}, {0x80000000u, true}, {0xFFFFFFFFu, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(isPowerOfTwo(c.value), c.expected) << c.value;
    }
}

TEST(GeometryTest, AnglesConvertBothWays) {
    EXPECT_FLOAT_EQ(toRadians(180), PI);
    EXPECT_FLOAT_EQ(toRadians(90), PI / 2);
    EXPECT_FLOAT_EQ(toDegrees(PI / 4), 45);
    EXPECT_EQ(PI, 3.14159274f);
}

TEST(GeometryTest, BuildersPlaceScaleAndTranslation) {
    Matrix scale = getScaleMatrix(Vector(2, 3, 4, 9));
    EXPECT_EQ(scale * Vector(1, 1, 1, 1), Vector(2, 3, 4, 1));
    EXPECT_EQ(getTranslationMatrix(Vector(1, 2, 3, 0)) * Vector(1, 1, 1, 1), Vector(2, 3, 4, 1));
    Matrix placed = getTransformationMatrix(Vector(5, 6, 7), Vector(0, 0, 90));
    EXPECT_EQ(placed.getColumn(3), Vector(5, 6, 7, 1));
}

struct SphereCase {
    const char* name;
    Vector origin;
    Vector direction;
    float expected;
};

TEST(GeometryTest, RayAgainstUnitSphere) {
    const SphereCase cases[] = {
        {"from outside, towards it", Vector(0, 0, -5), Vector(0, 0, 1), 4},
        {"from outside, twice as fast", Vector(0, 0, -5), Vector(0, 0, 2), 2},
        {"from the centre", Vector(0, 0, 0), Vector(0, 0, 1), 1},
        {"from outside, away from it", Vector(0, 0, -5), Vector(0, 0, -1), -1},
        {"passing beside it", Vector(2, 0, -5), Vector(0, 0, 1), -1},
        {"from its surface, inwards", Vector(0, 0, -1), Vector(0, 0, 1), 0},
        {"from its surface, outwards", Vector(0, 0, -1), Vector(0, 0, -1), 0},
        {"grazing it at the origin", Vector(0, 0, -1), Vector(1, 0, 0), 0},
    };
    for (const SphereCase& c : cases) {
        float t = intersectRaySphere(c.origin, c.direction, Vector(0, 0, 0), 1);
        EXPECT_FALSE(std::isnan(t)) << c.name;
        EXPECT_FLOAT_EQ(t, c.expected) << c.name;
    }
    EXPECT_FLOAT_EQ(intersectRaySphere(Vector(10, 0, 0), Vector(-1, 0, 0), Vector(3, 0, 0), 2), 5);
}

TEST(GeometryTest, RayAgainstTriangle) {
    const Vector a(0, 0, 0);
    const Vector b(1, 0, 0);
    const Vector c(0, 1, 0);
    const struct {
        const char* name;
        Vector origin;
        Vector direction;
        float expected;
    } cases[] = {
        {"front face", Vector(0.25f, 0.25f, 2), Vector(0, 0, -1), 2},
        {"back face", Vector(0.25f, 0.25f, -3), Vector(0, 0, 1), 3},
        {"half-length direction", Vector(0.25f, 0.25f, 2), Vector(0, 0, -0.5f), 4},
        {"beside the triangle", Vector(0.75f, 0.75f, 2), Vector(0, 0, -1), -1},
        {"parallel to the triangle", Vector(0.25f, 0.25f, 0), Vector(1, 0, 0), -1},
        {"triangle behind the origin", Vector(0.25f, 0.25f, 2), Vector(0, 0, 1), -1},
    };
    for (const auto& ray : cases) {
        EXPECT_FLOAT_EQ(intersectRayTriangle(ray.origin, ray.direction, a, b, c), ray.expected) << ray.name;
    }
}

TEST(GeometryTest, RayAgainstPlane) {
    EXPECT_FLOAT_EQ(intersectRayPlane(Vector(0, 0, 5), Vector(0, 0, -2), Vector(3, 3, 1), Vector(0, 0, 1)),
                    2);
    EXPECT_FLOAT_EQ(intersectRayPlane(Vector(0, 0, 5), Vector(0, 0, 1), Vector(0, 0, 1), Vector(0, 0, 1)),
                    -4);
}

TEST(GeometryTest, Distances) {
    const Vector origin(0, 0, 0);
    const Vector along(1, 0, 0);
    EXPECT_FLOAT_EQ(getRayDistance(Vector(0, 1, 0), origin, along), 1);
    EXPECT_FLOAT_EQ(getRayDistance(Vector(7, 1, 0), origin, Vector(3, 0, 0)), 1);
    // Behind the origin the origin itself is nearest.
    EXPECT_FLOAT_EQ(getRayDistance(Vector(-3, 4, 0), origin, along), 5);

    EXPECT_FLOAT_EQ(getPlaneDistance(Vector(1, 1, 5), Vector(0, 0, 2), Vector(0, 0, 4)), 3);
    EXPECT_FLOAT_EQ(getPlaneDistance(Vector(1, 1, -1), Vector(0, 0, 2), Vector(0, 0, 4)), -3);
}

TEST(GeometryTest, BarycentricCoordinatesWeighTheCorners) {
    const Vector a(0, 0, 5);
    const Vector b(4, 0, 5);
    const Vector c(0, 4, 5);
    const struct {
        Vector point;
        float u;
        float v;
        float w;
    } cases[] = {{a, 1, 0, 0}, {b, 0, 1, 0}, {c, 0, 0, 1}, {Vector(1, 2, -9), 0.25f, 0.25f, 0.5f}};
    for (const auto& point : cases) {
        float u = -1;
        float v = -1;
        float w = -1;
        computeBarycentricCoordinates(u, v, w, a, b, c, point.point);
        EXPECT_FLOAT_EQ(u, point.u) << point.point;
        EXPECT_FLOAT_EQ(v, point.v) << point.point;
        EXPECT_FLOAT_EQ(w, point.w) << point.point;
    }
}

}  // namespace
}  // namespace nuvra::core
