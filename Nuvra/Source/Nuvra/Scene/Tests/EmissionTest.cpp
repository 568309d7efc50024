/*
 * Checks the start points and axes that the two emissions hand to particles. Where a test wants a
 * known point it makes both ends of the range equal, which leaves the random draw no choice; where
 * it wants a spread it seeds the generator, so that the draws repeat from run to run, and checks
 * bounds instead of values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Nuvra/Core/Random.h"
#include "Nuvra/Scene/BoxEmission.h"
#include "Nuvra/Scene/SphereEmission.h"

namespace nuvra::scene {
namespace {

using core::Vector;

void expectNear(const Vector& actual, const Vector& expected, float tolerance = 1e-6f) {
    for (unsigned int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(actual[axis], expected[axis], tolerance) << "axis " << axis;
    }
}

void expectWorldAxes(const core::Entity& entity) {
    EXPECT_EQ(entity.getDirection(), Vector(1, 0, 0));
    EXPECT_EQ(entity.getSide(), Vector(0, 1, 0));
    EXPECT_EQ(entity.getUp(), Vector(0, 0, 1));
    EXPECT_EQ(entity.getScale(), Vector(1, 1, 1));
}

TEST(EmissionTest, ABoxGivesPointsBetweenItsCornersWithTheWorldsAxes) {
    core::seedRandom(5);
    const BoxEmission point(core::Box(Vector(1, 2, 3), Vector(1, 2, 3)));
    // The larger x is given first, 5 before 1; the points must still lie from 1 to 5.
    const BoxEmission reversed(core::Box(Vector(5, 0, 0), Vector(1, 0, 0)));
    bool belowMiddle = false;
    bool aboveMiddle = false;
    for (int emission = 0; emission < 50; ++emission) {
        const core::Entity fixed = point.emit();
        EXPECT_EQ(fixed.getPosition(), Vector(1, 2, 3));
        expectWorldAxes(fixed);
        const float x = reversed.emit().getPosition().getX();
        EXPECT_GE(x, 1);
        EXPECT_LE(x, 5);
        // Both halves have to be hit within the 50 draws, so a box that gave one corner again and
        // again fails although it keeps the bounds.
        belowMiddle |= x < 3;
        aboveMiddle |= x > 3;
    }
    EXPECT_TRUE(belowMiddle && aboveMiddle);
}

TEST(EmissionTest, ASphereGivesPointsFacingAwayFromItsCentre) {
    core::seedRandom(5);
    SphereEmission emission(core::Sphere(Vector(0, 0, 0), 2));
    EXPECT_EQ(emission.getSphere().getRadius(), 2);
    // Left at its constructed ranges: the centre itself.
    const core::Entity centre = emission.emit();
    EXPECT_EQ(centre.getPosition(), Vector(0, 0, 0));
    expectWorldAxes(centre);

    // Azimuth 90, polar angle 90 and radius 2 give 2 * sin 90 * sin 90 = 2 on y and 0 on the other
    // axes.
    emission.setMinimum(Vector(90, 90, 2));
    emission.setMaximum(Vector(90, 90, 2));
    const core::Entity side = emission.emit();
    expectNear(side.getPosition(), Vector(0, 2, 0));
    expectNear(side.getDirection(), Vector(0, 1, 0));

    emission.setMinimum(Vector(0, 90, 5));
    emission.setMaximum(Vector(360, 90, 5));
    for (int draw = 0; draw < 20; ++draw) {
        const core::Entity ring = emission.emit();
        const Vector& position = ring.getPosition();
        EXPECT_NEAR(std::hypot(position.getX(), position.getY()), 5, 1e-4);
        EXPECT_NEAR(position.getZ(), 0, 1e-4);
        expectNear(ring.getDirection(), Vector(position.getX() / 5, position.getY() / 5, 0), 1e-5f);
    }
}

TEST(EmissionTest, ThePoleIsOnTheZAxisWithAWholeFrameOfAxes) {
    SphereEmission emission(core::Sphere(Vector(0, 0, 0), 3));
    // With a polar angle of 0 the sine is exactly 0, so x and y are 0 at whatever azimuth is
    // drawn, and emit has to use its other up vector.
    emission.setMinimum(Vector(0, 0, 3));
    emission.setMaximum(Vector(360, 0, 3));
    const core::Entity pole = emission.emit();
    expectNear(pole.getPosition(), Vector(0, 0, 3));
    expectNear(pole.getDirection(), Vector(0, 0, 1));
    EXPECT_NEAR(pole.getSide().length(), 1, 1e-6);
    EXPECT_NEAR(pole.getUp().length(), 1, 1e-6);
    EXPECT_NEAR(pole.getSide() * pole.getDirection(), 0, 1e-6);
}

}  // namespace
}  // namespace nuvra::scene
