/*
 * Checks the flat float lists the geometry builder returns: quad corners, texture rectangles for
 * cells of a grid, and one tangent of four floats per vertex. Where the right answer is known, the
 * lists are compared number by number within 1e-6. Where the input gives a vertex no tangent
 * direction, many answers are acceptable, so expectUsableTangents() tests only the properties
 * every such tangent must have.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Nuvra/Video/GeometryBuilder.h"

namespace nuvra::video {
namespace {

using core::Vector;
using ::testing::FloatNear;
using ::testing::Pointwise;
namespace builder = GeometryBuilder;

using Floats = std::vector<float>;

// The quads start at the lower left. The margin and cell rectangles give that first corner the
// larger t, so there t runs downward, while the unit coordinates let it grow upward.
TEST(GeometryBuilderTest, QuadsAndTextureRectanglesListTheirCornersCounterClockwise) {
    struct Case {
        std::string name;
        Floats result;
        Floats expected;
    };
    // With float counts, odd rows move right by half a cell: cell (2, 1) of 4 x 2 starts at s =
    // 2.5 / 4 = 0.625 and spans t from 1 - 1 / 2 = 0.5 down to 0. Cells wrap before the shift, so
    // a shifted last column may reach past 1. The shift goes by the row before wrapping: row 1 of
    // a single row wraps to 0 and is still shifted.
    const Case cases[] = {
        {"quad 6 x 4", builder::createQuad(Vector(6, 4)), {-3, -2, 0, 3, -2, 0, 3, 2, 0, -3, 2, 0}},
        // z and w of the size do not count.
        {"quad 4 x 2", builder::createQuad(Vector(4, 2, 9, 9)), {-2, -1, 0, 2, -1, 0, 2, 1, 0, -2, 1, 0}},
        {"corner quad 6 x 4", builder::createCornerQuad(Vector(6, 4)), {0, 0, 0, 6, 0, 0, 6, 4, 0, 0, 4, 0}},
        {"unit", builder::createUnitTextureCoordinates(), {0, 0, 1, 0, 1, 1, 0, 1}},
        {"margin 0.25",
         builder::createQuadTextureCoordinates(0.25f),
         {0.25f, 0.75f, 0.75f, 0.75f, 0.75f, 0.25f, 0.25f, 0.25f}},
        {"margin 0", builder::createQuadTextureCoordinates(0), {0, 1, 1, 1, 1, 0, 0, 0}},
        {"cell (1, 0) of 4 x 4",
         builder::createCellTextureCoordinates(Vector(1, 0), Vector(4, 4)),
         {0.25f, 1, 0.5f, 1, 0.5f, 0.75f, 0.25f, 0.75f}},
        {"cell (2, 1) of 4 x 2, odd row shifted",
         builder::createCellTextureCoordinates(Vector(2, 1), Vector(4, 2)),
         {0.625f, 0.5f, 0.875f, 0.5f, 0.875f, 0, 0.625f, 0}},
        {"cell (3, 1) of 4 x 4, past the right edge",
         builder::createCellTextureCoordinates(Vector(3, 1), Vector(4, 4)),
         {0.875f, 0.75f, 1.125f, 0.75f, 1.125f, 0.5f, 0.875f, 0.5f}},
        {"cell (5, 6) of 4 x 4 wraps to (1, 2)",
         builder::createCellTextureCoordinates(Vector(5, 6), Vector(4, 4)),
         {0.25f, 0.5f, 0.5f, 0.5f, 0.5f, 0.25f, 0.25f, 0.25f}},
        {"cell (-1, -1) of 4 x 4, negative row not shifted",
         builder::createCellTextureCoordinates(Vector(-1, -1), Vector(4, 4)),
         {-0.25f, 1.25f, 0, 1.25f, 0, 1, -0.25f, 1}},
        {"unsigned cell (1, 1) of 4 x 4, never shifted",
         builder::createCellTextureCoordinates(Vector(1, 1), 4, 4),
         {0.25f, 0.75f, 0.5f, 0.75f, 0.5f, 0.5f, 0.25f, 0.5f}},
        {"unsigned cell (2, 1) of 4 x 2",
         builder::createCellTextureCoordinates(Vector(2, 1), 4, 2),
         {0.5f, 0.5f, 0.75f, 0.5f, 0.75f, 0, 0.5f, 0}},
        {"unsigned cell (-1, 0) of 4 x 4 wraps to column 3",
         builder::createCellTextureCoordinates(Vector(-1, 0), 4, 4),
         {0.75f, 1, 1, 1, 1, 0.75f, 0.75f, 0.75f}},
        // Counts below one, which the integer remainder could not take, are one cell.
        {"cell (1, 1) of 0 x 0 is the whole texture, shifted",
         builder::createCellTextureCoordinates(Vector(1, 1), Vector(0, 0)),
         {0.5f, 1, 1.5f, 1, 1.5f, 0, 0.5f, 0}},
        {"cell (0, 2) of 0.5 x -3",
         builder::createCellTextureCoordinates(Vector(0, 2), Vector(0.5f, -3)),
         {0, 1, 1, 1, 1, 0, 0, 0}},
        {"unsigned cell (2, 3) of 0 columns and 0 rows",
         builder::createCellTextureCoordinates(Vector(2, 3), 0, 0),
         {0, 1, 1, 1, 1, 0, 0, 0}},
    };
    for (const Case& each : cases) {
        // Pointwise also requires equal lengths, so a missing or surplus corner fails as well.
        EXPECT_THAT(each.result, Pointwise(FloatNear(1e-6f), each.expected)) << each.name;
    }
}

const Floats UP = {0, 0, 1, 0, 0, 1, 0, 0, 1};

TEST(GeometryBuilderTest, TangentsFollowGrowingSWithTheHandednessOfT) {
    const Floats triangle = {0, 0, 0, 0, 2, 0, -2, 0, 0};
    // From the first corner to the second s grows along +y, which gives the tangent. From the
    // first to the third t grows along -x, which is the normal crossed with the tangent, and that
    // handedness is stored as w = -1.
    EXPECT_THAT(builder::createTangents(triangle, {0, 0, 1, 0, 0, 1}, UP),
                Pointwise(FloatNear(1e-6f), Floats{0, 1, 0, -1, 0, 1, 0, -1, 0, 1, 0, -1}));
    // The t axis mirrored flips only w.
    EXPECT_THAT(builder::createTangents(triangle, {0, 1, 1, 1, 0, 0}, UP),
                Pointwise(FloatNear(1e-6f), Floats{0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}));
    // Here s grows along x and t along y. As z cross x is y, w is -1 again.
    EXPECT_THAT(builder::createTangents({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1, 0, 0, 1}, UP),
                Pointwise(FloatNear(1e-6f), Floats{1, 0, 0, -1, 1, 0, 0, -1, 1, 0, 0, -1}));
    // A tangent leaning out of the surface is flattened onto it.
    EXPECT_THAT(builder::createTangents({0, 0, 0, 1, 0, 1, 0, 1, 0}, {0, 0, 1, 0, 0, 1}, UP),
                Pointwise(FloatNear(1e-6f), Floats{1, 0, 0, -1, 1, 0, 0, -1, 1, 0, 0, -1}));
    EXPECT_TRUE(builder::createTangents({}, {}, {}).empty());
}

// Unit length, perpendicular to the normal, nothing infinite or undefined.
void expectUsableTangents(const Floats& tangents, const Floats& normals) {
    // This has to be an ASSERT: the loop takes its count from the tangents and indexes the normals
    // with it, so a mismatch could read past their end.
    ASSERT_EQ(tangents.size() / 4, normals.size() / 3);
    for (std::size_t vertex = 0; vertex < tangents.size() / 4; ++vertex) {
        SCOPED_TRACE("vertex " + std::to_string(vertex));
        const Vector tangent(tangents[4 * vertex], tangents[4 * vertex + 1], tangents[4 * vertex + 2]);
        const Vector normal(normals[3 * vertex], normals[3 * vertex + 1], normals[3 * vertex + 2]);
        for (std::size_t component = 0; component < 4; ++component) {
            EXPECT_TRUE(std::isfinite(tangents[4 * vertex + component])) << "component " << component;
        }
        EXPECT_NEAR(tangent.length(), 1, 1e-6f);
        EXPECT_NEAR(tangent.dot(normal), 0, 1e-6f);
        // The fourth float is a sign and not a measured value, so it is compared exactly.
        EXPECT_TRUE(tangents[4 * vertex + 3] == 1 || tangents[4 * vertex + 3] == -1);
    }
}

TEST(GeometryBuilderTest, VerticesWithoutATangentDirectionGetOnePerpendicularToTheirNormal) {
    const Floats triangle = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    {
        SCOPED_TRACE("texture coordinates without area");
        // All three corners share one texture point. The area is zero, and dividing by it would
        // give no direction.
        expectUsableTangents(builder::createTangents(triangle, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, UP), UP);
    }
    {
        SCOPED_TRACE("a fourth vertex outside every triangle");
        const Floats normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0.6f, 0.8f, 0};
        // Positions are taken three vertices at a time, so the fourth belongs to no triangle and
        // receives no direction from one. Its normal is slanted, (0.6, 0.8, 0), so a fixed x axis
        // as the fallback would not be perpendicular to it.
        const Floats tangents =
            builder::createTangents({0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 5, 5}, {0, 0, 1, 0, 0, 1, 0, 0}, normals);
        ASSERT_EQ(tangents.size(), 16u);
        // The leftover vertex must not disturb the first one, which keeps the tangent of its own
        // triangle.
        EXPECT_THAT(Floats(tangents.begin(), tangents.begin() + 4),
                    Pointwise(FloatNear(1e-6f), Floats{1, 0, 0, -1}));
        expectUsableTangents(tangents, normals);
    }
    {
        SCOPED_TRACE("s growing along the normal");
        const Floats sideways = {1, 0, 0, 1, 0, 0, 1, 0, 0};
        // s grows along x, which is also the normal here. Flattening that direction onto the
        // surface leaves a zero vector, which cannot be brought to unit length.
        expectUsableTangents(builder::createTangents(triangle, {0, 0, 1, 0, 0, 1}, sideways), sideways);
    }
    {
        SCOPED_TRACE("texture coordinates so close that one over their area overflows");
        // The product 3e-20 * 3e-20 is about 9e-40, still above zero as a float, but one over it
        // is about 1.1e39 and exceeds the largest float, 3.4e38. A test for a zero area alone
        // would therefore let infinity through.
        expectUsableTangents(builder::createTangents(triangle, {0, 0, 3e-20f, 0, 0, 3e-20f}, UP), UP);
    }
}

}  // namespace
}  // namespace nuvra::video
