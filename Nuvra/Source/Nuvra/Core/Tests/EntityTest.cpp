#include <gtest/gtest.h>

#include "Nuvra/Core/Entity.h"
#include "Nuvra/Core/Geometry.h"

namespace nuvra::core {
namespace {

void expectNear(const Vector& actual, const Vector& expected) {
    for (unsigned int i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-6f) << "component " << i << " of " << actual;
    }
}

Entity makeEntity(const Vector& position, const Vector& scale) {
    return Entity(position, Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1), scale);
}

TEST(EntityTest, LookAtBuildsAPerpendicularFrame) {
    Entity entity = makeEntity(Vector(0, 0, 0), Vector(1, 1, 1));
    entity.lookAt(Vector(1, 0, 0), Vector(0, 0, 1));
    expectNear(entity.getDirection(), Vector(1, 0, 0));
    expectNear(entity.getSide(), Vector(0, 1, 0));
    expectNear(entity.getUp(), Vector(0, 0, 1));

    // Looking along y from elsewhere, with a tilted up vector that only picks the plane.
    entity.setPosition(Vector(2, -3, 0));
    entity.lookAt(Vector(2, 7, 0), Vector(0, 1, 1));
    expectNear(entity.getDirection(), Vector(0, 1, 0));
    expectNear(entity.getSide(), Vector(-1, 0, 0));
    expectNear(entity.getUp(), Vector(0, 0, 1));

    // Without an up vector the current one is used.
    entity.lookAt(Vector(12, -3, 0));
    expectNear(entity.getDirection(), Vector(1, 0, 0));
    expectNear(entity.getUp(), Vector(0, 0, 1));
}

TEST(EntityTest, TransformationHasScaledAxesAndPositionAsColumns) {
    Matrix transformation = makeEntity(Vector(5, 6, 7), Vector(2, 3, 4)).getTransformation();
    const float expected[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1};
    for (unsigned int i = 0; i < 16; ++i) {
        EXPECT_EQ(transformation[i], expected[i]) << "element " << i;
    }
}

TEST(EntityTest, ScaleAppliesPerWorldAxisAfterTheRotation) {
    Entity entity = makeEntity(Vector(0, 0, 0), Vector(2, 3, 4));
    entity.lookAt(Vector(0, 1, 0), Vector(0, 0, 1));
    // The local x axis now points along world y and takes y's factor.
    expectNear(entity.getTransformation() * Vector(1, 0, 0, 1), Vector(0, 3, 0, 1));
}

TEST(EntityTest, SetTransformationRestoresAnUnscaledPlacement) {
    Entity entity(Vector(1, 2, 3, 7), Vector(0, 1, 0, 7), Vector(-1, 0, 0, 7), Vector(0, 0, 1, 7),
                  Vector(1, 1, 1, 7));
    Entity restored(getIdentityMatrix());
    restored.setTransformation(entity.getTransformation());
    EXPECT_EQ(restored.getPosition(), Vector(1, 2, 3, 1));
    EXPECT_EQ(restored.getDirection(), Vector(0, 1, 0, 1));
    EXPECT_EQ(restored.getSide(), Vector(-1, 0, 0, 1));
    EXPECT_EQ(restored.getUp(), Vector(0, 0, 1, 1));
    EXPECT_EQ(restored.getScale(), Vector(1, 1, 1, 1));
}

TEST(EntityTest, MatrixConstructorTakesThePlacementUnscaled) {
    Entity entity(getTransformationMatrix(Vector(4, 5, 6), Vector(0, 0, 90)));
    expectNear(entity.getDirection(), Vector(0, 1, 0));
    expectNear(entity.getSide(), Vector(-1, 0, 0));
    expectNear(entity.getUp(), Vector(0, 0, 1));
    EXPECT_EQ(entity.getPosition(), Vector(4, 5, 6));
    EXPECT_EQ(entity.getScale(), Vector(1, 1, 1));
    EXPECT_EQ(entity.getBoundingRadius(), 0);
}

}  // namespace
}  // namespace nuvra::core
