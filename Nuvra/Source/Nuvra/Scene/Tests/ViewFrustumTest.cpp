/*
 * Checks the view volume that a frustum captures from the current camera and viewport, and the
 * mapping between world points and window pixels. Each test selects a camera or the screen
 * projection, calls update and then reads corners, plane points and normals or projects points.
 * Nothing follows the camera by itself, so the order of select, update and read matters. The last
 * tests cover views that cannot be captured properly: an empty viewport and a flattened matrix.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Nuvra/Scene/OrthographicCamera.h"
#include "Nuvra/Scene/PerspectiveCamera.h"
#include "Nuvra/Scene/Tests/SceneWindowTest.h"
#include "Nuvra/Scene/ViewFrustum.h"

namespace nuvra::scene::test {
namespace {

using core::Vector;

void expectNear(const Vector& actual, const Vector& expected, float tolerance) {
    for (unsigned int component = 0; component < 4; ++component) {
        EXPECT_NEAR(actual[component], expected[component], tolerance)
            << "component " << component << " of " << actual << ", expected " << expected;
    }
}

void expectAllNear(const std::vector<Vector>& actual, const std::vector<Vector>& expected, float tolerance) {
    // A size mismatch must end the helper here, or the loop would index past the shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t index = 0; index < actual.size(); ++index) {
        SCOPED_TRACE(testing::Message() << "entry " << index);
        expectNear(actual[index], expected[index], tolerance);
    }
}

void expectFinite(const std::vector<Vector>& points) {
    for (const Vector& point : points) {
        for (unsigned int component = 0; component < 4; ++component) {
            // Near comparisons are no use for lists without known values, so this rejects NaN and
            // infinity directly.
            EXPECT_TRUE(std::isfinite(point[component])) << point;
        }
    }
}

// Positive outside the plane, negative inside.
float distanceOutside(const ViewFrustum& frustum, ViewFrustum::Plane plane, const Vector& point) {
    // The product is a dot product, and with a unit normal it is a distance. For the near plane at
    // z = 9 the point (0, 0, 20) gives (20 - 9) * 1 = 11, outside.
    return (point - frustum.getPlanePoints()[plane]) * frustum.getNormals()[plane];
}

class SceneViewFrustumTest : public SceneWindowTest {
protected:
    void SetUp() override {
        SceneWindowTest::SetUp();
        camera.setPosition(Vector(0, 0, 10));
    }

    // The 4 : 3 window at distance 1 matches the 1024 x 768 viewport. From z = 10 the near plane
    // lies at z = 9 and the far one at z = -90.
    PerspectiveCamera camera{-2, 2, -1.5f, 1.5f, 1, 100};
};

TEST_F(SceneViewFrustumTest, ProjectAndUnprojectUnderAPerspectiveCamera) {
    Camera::setCurrent(&camera);
    ViewFrustum frustum;
    // Repeated updates must replace the view, not accumulate on the one before.
    for (int update = 0; update < 3; ++update) {
        frustum.update();
    }
    EXPECT_EQ(frustum.getCorners().size(), 8u);
    EXPECT_EQ(frustum.getPlanePoints().size(), 6u);
    ASSERT_EQ(frustum.getNormals().size(), 6u);
    for (const Vector& normal : frustum.getNormals()) {
        EXPECT_NEAR(normal.length(), 1, 1e-6) << normal;
    }

    // The view axis meets the viewport's centre, and the way back finds the point.
    const Vector onAxis(0, 0, -20);
    const Vector screen = frustum.project(onAxis);
    EXPECT_NEAR(screen.getX(), 512, 1e-3);
    EXPECT_NEAR(screen.getY(), 384, 1e-3);
    // The point is 30 units from the eye, between near 1 and far 100, so its window depth lies
    // strictly between 0 and 1.
    EXPECT_GT(screen.getZ(), 0);
    EXPECT_LT(screen.getZ(), 1);
    // Unproject needs the depth in z as well as the pixel; without it the pixel would only give a
    // ray.
    expectNear(frustum.unproject(screen), onAxis, 1e-3f);

    // The first row of the screen is the top of the view.
    const Vector topEdge = frustum.unproject(Vector(300, 0, 0.5f));
    EXPECT_NEAR(distanceOutside(frustum, ViewFrustum::TOP, topEdge), 0, 1e-3);
    EXPECT_LT(distanceOutside(frustum, ViewFrustum::BOTTOM, topEdge), -0.1f);
    EXPECT_GT(topEdge.getY(), 0);
    // Rows grow downwards: a point 1 above the axis at distance 10, where the half height is 15,
    // lands near row 358.
    EXPECT_LT(frustum.project(Vector(0, 1, 0)).getY(), 384);

    // The eye looks down -z from z = 10.
    expectNear(frustum.getNormals()[ViewFrustum::NEAR], Vector(0, 0, 1), 1e-5f);
    expectNear(frustum.getNormals()[ViewFrustum::FAR], Vector(0, 0, -1), 1e-5f);
    for (ViewFrustum::Plane plane : {ViewFrustum::LEFT, ViewFrustum::RIGHT, ViewFrustum::BOTTOM,
                                     ViewFrustum::TOP, ViewFrustum::NEAR, ViewFrustum::FAR}) {
        SCOPED_TRACE(testing::Message() << "plane " << plane);
        EXPECT_LT(distanceOutside(frustum, plane, Vector(0.5f, -0.5f, 0)), 0);
    }
    EXPECT_GT(distanceOutside(frustum, ViewFrustum::NEAR, Vector(0, 0, 20)), 0);
    // At distance 10 the view reaches 20 to each side, so x = -50 is well outside.
    EXPECT_GT(distanceOutside(frustum, ViewFrustum::LEFT, Vector(-50, 0, 0)), 0);
}

TEST_F(SceneViewFrustumTest, CornersPlanePointsAndNormalsOfABox) {
    // The box keeps its default place, so near 1 and far 10 appear as z = -1 and z = -10.
    OrthographicCamera box(-4, 4, -3, 3, 1, 10);
    Camera::setCurrent(&box);
    ViewFrustum frustum;
    frustum.update();
    // Corners run top left, top right, bottom right, bottom left on the near plane, then likewise
    // on the far one.
    expectAllNear(frustum.getCorners(),
                  {Vector(-4, 3, -1), Vector(4, 3, -1), Vector(4, -3, -1), Vector(-4, -3, -1),
                   Vector(-4, 3, -10), Vector(4, 3, -10), Vector(4, -3, -10), Vector(-4, -3, -10)},
                  1e-4f);
    // Each plane point equals the mean of its plane's four corners, for example z = (-1 - 10) / 2
    // = -5.5 on the sides.
    expectAllNear(frustum.getPlanePoints(),
                  {Vector(-4, 0, -5.5f), Vector(4, 0, -5.5f), Vector(0, -3, -5.5f), Vector(0, 3, -5.5f),
                   Vector(0, 0, -1), Vector(0, 0, -10)},
                  1e-4f);
    // Planes come as left, right, bottom, top, near, far, with normals pointing out of the volume.
    expectAllNear(frustum.getNormals(),
                  {Vector(-1, 0, 0), Vector(1, 0, 0), Vector(0, -1, 0), Vector(0, 1, 0), Vector(0, 0, 1),
                   Vector(0, 0, -1)},
                  1e-5f);
}

TEST_F(SceneViewFrustumTest, TheScreenProjectionMapsVirtualPixelsToWindowPixels) {
    // Half the window's resolution doubles each coordinate, so (100, 50) becomes pixel (200, 100).
    display().setVirtualResolution(Vector(512, 384));
    Camera::setCurrent(nullptr);
    ViewFrustum frustum;
    frustum.update();
    const Vector screen = frustum.project(Vector(100, 50, 0));
    EXPECT_NEAR(screen.getX(), 200, 1e-3);
    EXPECT_NEAR(screen.getY(), 100, 1e-3);
}

TEST_F(SceneViewFrustumTest, AViewportWithoutAreaKeepsThePreviousView) {
    Camera::setCurrent(&camera);
    ViewFrustum frustum;
    frustum.update();
    // These are copies, since the second update would otherwise be compared with itself.
    const std::vector<Vector> corners = frustum.getCorners();
    const std::vector<Vector> normals = frustum.getNormals();
    const Vector screen = frustum.project(Vector(1, 2, 3));

    // Dividing by this viewport's zero width or height would spoil the mapping, so update must
    // leave the captured view alone.
    glViewport(0, 0, 0, 0);
    frustum.update();
    EXPECT_EQ(frustum.getCorners(), corners);
    EXPECT_EQ(frustum.getNormals(), normals);
    expectFinite(frustum.getCorners());
    expectFinite(frustum.getPlanePoints());
    expectFinite(frustum.getNormals());
    EXPECT_EQ(frustum.project(Vector(1, 2, 3)), screen);
    expectNear(frustum.unproject(screen), Vector(1, 2, 3), 1e-3f);

    // This frustum has no previous view to keep, so its lists hold their initial points, in full
    // size for callers that index them.
    ViewFrustum minimised;
    minimised.update();
    const Vector origin(0, 0, 0, 1);
    EXPECT_EQ(minimised.getCorners(), std::vector<Vector>(8, origin));
    EXPECT_EQ(minimised.getPlanePoints(), std::vector<Vector>(6, origin));
    EXPECT_EQ(minimised.getNormals(), std::vector<Vector>(6, origin));
}

TEST_F(SceneViewFrustumTest, AViewSquashedFlatHasNoNormalsButNoNotANumberEither) {
    Camera::setCurrent(&camera);
    // A model-view matrix that cannot be inverted: every corner falls on the origin.
    glScalef(1, 0, 1);
    ViewFrustum frustum;
    frustum.update();
    ASSERT_EQ(frustum.getNormals().size(), 6u);
    expectFinite(frustum.getCorners());
    expectFinite(frustum.getPlanePoints());
    // With all corners in one point the planes have no direction, and normalising a zero vector
    // would give NaN; the entries stay at the origin instead.
    EXPECT_EQ(frustum.getNormals(), std::vector<Vector>(6, Vector(0, 0, 0, 1)));
}

}  // namespace
}  // namespace nuvra::scene::test
