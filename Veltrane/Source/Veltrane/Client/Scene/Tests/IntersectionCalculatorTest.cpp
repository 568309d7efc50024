/*
 * Checks the picking ray: where it meets planes, spheres and the ground, and how it is cast from a
 * window position. The calculator is a shared singleton that keeps its ray, its view frustum and
 * the effect of the hovered territory between calls, so each check sets the ray or the hover it
 * needs just before. Distances come in lengths of the ray's direction, with 0 at its start and 1
 * at its end.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "MountainWorldFixture.h"
#include "Nuvra/Core/Entity.h"
#include "Nuvra/Scene/PerspectiveCamera.h"
#include "Nuvra/Scene/ViewFrustum.h"
#include "Support/NearVectors.h"
#include "Veltrane/Client/Scene/IntersectionCalculator.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using veltrane::test::expectNear;

// A ball of that radius, as the actor models answer the picking ray.
class Ball : public nuvra::core::Entity {
public:
    // Unrotated and unscaled, so the radius is in world units; only the position and the bounding
    // radius matter to the ray.
    Ball(const Vector& centre, float radius)
        : Entity(centre, Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1), Vector(1, 1, 1)),
          radius(radius) {}
    float getBoundingRadius() const override { return radius; }

private:
    float radius;
};

// The picking ray in the window, over the mountains.
class IntersectionCalculatorTest : public MountainWorldFixture {
protected:
    static IntersectionCalculator& picking() { return Singleton<IntersectionCalculator>::getInstance(); }
};

TEST_F(IntersectionCalculatorTest, AnswersPlanesAndSpheresAlongTheRayInItsOwnUnits) {
    picking().setRay(Vector(0, 0, 10), Vector(0, 0, 0));
    EXPECT_EQ(picking().getPointAtHeight(5), Vector(0, 0, 5));
    EXPECT_EQ(picking().getPoint(0.5f), Vector(0, 0, 5));
    for (const auto& [from, to] :
         std::vector<std::pair<Vector, Vector>>{{Vector(0, 0, 10), Vector(0, 0, 0)},
                                                {Vector(100, -40, 900), Vector(300, 60, 850)},
                                                {Vector(5, 5, -70), Vector(-20, 9, 400)}}) {
        // The heights may lie beyond the ray's end: from z 10 to 0, the plane at -13 is met at 2.3
        // lengths. Ground height 0 answers z 24, so the ground plane is 24 above the plane at
        // height 0.
        picking().setRay(from, to);
        EXPECT_NEAR(picking().getPointAtGroundHeight(0).getZ(), 24, 1e-3f) << from << " to " << to;
        EXPECT_NEAR(picking().getPointAtHeight(-13).getZ(), -13, 1e-3f) << from << " to " << to;
    }

    picking().setRay(Vector(0, 0, 10), Vector(0, 0, 0));
    // Entered at z -15: two and a half lengths of the direction on.
    EXPECT_FLOAT_EQ(picking().intersect(Ball(Vector(0, 0, -20), 5)), 2.5f);
    // A ball behind the start and one 50 to the side with radius 5 are both missed, and a miss is
    // told by -1.
    EXPECT_FLOAT_EQ(picking().intersect(Ball(Vector(0, 0, 30), 5)), -1);
    EXPECT_FLOAT_EQ(picking().intersect(Ball(Vector(50, 0, -20), 5)), -1);
}

TEST_F(IntersectionCalculatorTest, WithoutAViewFrustumNoCastMovesTheRayAndWithOneTheRaySpansNearToFar) {
    picking().setRay(Vector(1, 2, 3), Vector(4, 5, 6));
    // Neither cast may change the ray while no frustum is set, so both ends must still be those
    // given above.
    picking().setRayFromScreen(Vector(320, 240));
    pointAt(200, 100);
    picking().setRayFromMouse();
    EXPECT_EQ(picking().getPoint(0), Vector(1, 2, 3));
    EXPECT_EQ(picking().getPoint(1), Vector(4, 5, 6));

    nuvra::scene::PerspectiveCamera camera(-1, 1, -0.75f, 0.75f, 1, 500);
    camera.setPosition(Vector(10, 20, 300));
    camera.lookAt(Vector(10, 20, 0), Vector(0, 1, 0));
    nuvra::scene::ViewFrustum frustum;
    // The frustum takes its view from the current camera, so the camera is set just for the update
    // and cleared afterwards.
    nuvra::scene::Camera::setCurrent(&camera);
    frustum.update();
    nuvra::scene::Camera::setCurrent(nullptr);
    picking().setViewFrustum(&frustum);
    picking().setRayFromMouse();
    // Depth 0 is the near plane and 1 the far one. From z 300 looking straight down, near 1 and
    // far 500 give z 299 and -200 at the centre. The far end is allowed a larger error because it
    // lies much further away.
    expectNear(picking().getPoint(0), frustum.unproject(Vector(200, 100, 0)), 1e-3f);
    expectNear(picking().getPoint(1), frustum.unproject(Vector(200, 100, 1)), 0.05f);
    // Through the window's centre the ray runs down the line of sight.
    picking().setRayFromScreen(Vector(320, 240));
    expectNear(picking().getPoint(0), Vector(10, 20, 299), 1e-3f);
    expectNear(picking().getPoint(1), Vector(10, 20, -200), 0.05f);
}

TEST_F(IntersectionCalculatorTest, MeetsOnlyTheHoveredTerritorysTerrainAndElseTheGroundPlane) {
    const Vector centre = territoryAt(4, 4)->getWorldPosition();
    picking().setRay(centre + Vector(0, 0, 1000), centre);
    // Nothing is hovered yet, so the answer is the ground plane, 24 + 9 = 33. Once the territory
    // is hovered its terrain answers instead, at 72 + 9 = 81.
    expectNear(picking().intersectGround(9), Vector(centre.getX(), centre.getY(), 33), 1e-3f);
    hover(territoryAt(4, 4));
    expectNear(picking().intersectGround(9), Vector(centre.getX(), centre.getY(), 81), 1e-3f);
    // An odd row's block lies half a cell further.
    const Vector shifted = territoryAt(3, 5)->getWorldPosition();
    // Aimed off the centre, so the hit depends on the odd row's shift being taken into account.
    picking().setRay(shifted + Vector(40, -70, 500), shifted + Vector(40, -70, 0));
    hover(territoryAt(3, 5));
    expectNear(picking().intersectGround(0), shifted + Vector(40, -70, 72), 1e-3f);

    // Falling gently eastwards, the ray clears (4, 4)'s terrain, lifted to
    // 81, and comes down to that height over its neighbour (5, 4).
    picking().setRay(centre + Vector(0, 0, 100), centre + Vector(1000, 0, 24));
    hover(territoryAt(4, 4));
    expectNear(picking().intersectGround(9), picking().getPointAtGroundHeight(9), 1e-3f);
    EXPECT_NEAR(picking().intersectGround(9).getZ(), 33, 1e-3f);
    hover(territoryAt(5, 4));
    expectNear(picking().intersectGround(9), centre + Vector(250, 0, 81), 1e-3f);
}

}  // namespace
}  // namespace veltrane::client::scene
