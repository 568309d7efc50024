/*
 * Checks which matrices and light values the cameras and the point light put into OpenGL's state.
 * A camera is applied directly or through Camera::setCurrent, then the matrices are read back and
 * compared with ones that glFrustum or glOrtho build from the same numbers, or with a result
 * worked out by hand. The current camera is static state shared between tests: the first test
 * expects to start with none, and tests that need a particular one set it themselves.
 */
#include <GL/glew.h>
// After GLEW, which refuses to follow OpenGL's own headers.
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "Nuvra/Scene/Container.h"
#include "Nuvra/Scene/OrthographicCamera.h"
#include "Nuvra/Scene/PerspectiveCamera.h"
#include "Nuvra/Scene/PointLight.h"
#include "Nuvra/Scene/ScopedCamera.h"
#include "Nuvra/Scene/Tests/Probe.h"
#include "Nuvra/Scene/Tests/SceneWindowTest.h"

namespace nuvra::scene::test {
namespace {

using core::Color;
using core::Vector;
using video::test::BLACK;
using video::test::WHITE;

using SceneCameraTest = SceneWindowTest;

TEST_F(SceneCameraTest, SetCurrentAppliesTheCameraAndAnswersThePreviousOne) {
    PerspectiveCamera first(-1, 1, -1, 1, 1, 10);
    OrthographicCamera second(-4, 4, -3, 3, -1, 1);
    const auto firstProjection = matrixOf(GL_PROJECTION, [] { glFrustum(-1, 1, -1, 1, 1, 10); });

    EXPECT_EQ(Camera::getCurrent(), nullptr);
    EXPECT_EQ(Camera::setCurrent(&first), nullptr);
    EXPECT_EQ(Camera::getCurrent(), &first);
    expectMatrix(readMatrix(GL_PROJECTION_MATRIX), firstProjection);

    // Set again, it is applied again.
    glMatrixMode(GL_PROJECTION);
    // Overwrites the projection, after which the other matrix stack is selected. A setCurrent that
    // skipped a camera already current, or loaded into whichever stack is selected, would leave
    // this identity in place and fail the comparison below.
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    EXPECT_EQ(Camera::setCurrent(&first), &first);
    expectMatrix(readMatrix(GL_PROJECTION_MATRIX), firstProjection);

    EXPECT_EQ(Camera::setCurrent(&second), &first);
    expectMatrix(readMatrix(GL_PROJECTION_MATRIX),
                 matrixOf(GL_PROJECTION, [] { glOrtho(-4, 4, -3, 3, -1, 1); }));
    EXPECT_EQ(Camera::setCurrent(nullptr), &second);
    EXPECT_EQ(Camera::getCurrent(), nullptr);
}

// Films its children with a camera of its own.
class FilmedScene : public Container {
public:
    FilmedScene() : Container(originPlacement()) {}
    void render() override {
        // Made before the children draw and destroyed when render is left, by return or by
        // exception, which is when the camera before comes back.
        const ScopedCamera filming(&camera);
        Container::render();
    }

    OrthographicCamera camera{-4, 4, -3, 3, -1, 1};
};

TEST_F(SceneCameraTest, ASceneRenderPutsTheCameraBeforeBackAlsoWhenADrawThrows) {
    PerspectiveCamera outside(-1, 1, -1, 1, 1, 10);
    Camera::setCurrent(&outside);
    const std::array<double, 16> outsideProjection = readMatrix(GL_PROJECTION_MATRIX);
    auto scene = std::make_unique<FilmedScene>();
    Probe failing("failing");
    Camera* seen = nullptr;
    failing.onRender = [&] {
        seen = Camera::getCurrent();
        throw std::runtime_error("a missing texture");
    };
    scene->add(&failing);
    EXPECT_THROW(scene->render(), std::runtime_error);
    EXPECT_EQ(seen, &scene->camera);
    EXPECT_EQ(Camera::getCurrent(), &outside);
    expectMatrix(readMatrix(GL_PROJECTION_MATRIX), outsideProjection);

    // A camera that goes while current leaves none current; one that is not current changes nothing.
    Camera::setCurrent(&scene->camera);
    scene.reset();
    EXPECT_EQ(Camera::getCurrent(), nullptr);
    Camera::setCurrent(&outside);
    { const PerspectiveCamera other(-1, 1, -1, 1, 1, 10); }
    EXPECT_EQ(Camera::getCurrent(), &outside);
}

TEST_F(SceneCameraTest, NoCameraIsTheScreenProjectionOfTheVirtualResolution) {
    display().setVirtualResolution(Vector(512, 384));
    // A camera away from the origin is made current first, so the identity view expected below
    // cannot be left over from the start of the test.
    PerspectiveCamera camera(-1, 1, -1, 1, 1, 10);
    camera.setPosition(Vector(3, 2, 1));
    Camera::setCurrent(&camera);

    Camera::setCurrent(nullptr);
    const std::array<double, 16> projection = readMatrix(GL_PROJECTION_MATRIX);
    // The matrix is read column by column: elements 0 and 5 scale x and y, 12 and 13 shift them. A
    // virtual x of 512 gives 512 * 2 / 512 - 1 = 1, the right edge, and a y of 0 gives 1, the top,
    // so y runs downwards.
    EXPECT_NEAR(projection[0], 2.0 / 512, 1e-9);
    EXPECT_NEAR(projection[5], -2.0 / 384, 1e-9);
    EXPECT_NEAR(projection[12], -1, 1e-9);
    EXPECT_NEAR(projection[13], 1, 1e-9);
    expectMatrix(readMatrix(GL_MODELVIEW_MATRIX), IDENTITY);

    // Five virtual pixels are ten in the window, counted from its top-left corner.
    Probe square("square");
    square.quad = Quad{Color::White, Vector(0, 0, 0), Vector(5, 5, 0)};
    display().clear();
    square.render();
    const veltrane::test::ScreenImage image = readPixels();
    EXPECT_EQ(image.count(WHITE), 100);
    EXPECT_EQ(image.count(WHITE, 0, 0, 10, 10), 100);
    EXPECT_EQ(image.at(10, 0), BLACK);
    EXPECT_EQ(image.at(0, 10), BLACK);
}

TEST_F(SceneCameraTest, ZoomScalesTheViewWindowAboutItsCentre) {
    struct Case {
        const char* name;
        Camera* camera;
        float zoom;
        std::function<void()> expected;
    };
    PerspectiveCamera perspective(-2, 2, -1.5f, 1.5f, 1, 100);
    OrthographicCamera orthographic(-4, 4, -3, 3, -1, 1);
    PerspectiveCamera reframed(0, 0, 0, 0, 1, 2);
    // Replaces the empty window and the depth range given to the constructor. With zoom 0.5 the
    // horizontal edges -1 and 3 are just halved to -0.5 and 1.5; the vertical edges 1 and 4 keep
    // their middle 2.5 while the half height shrinks from 1.5 to 0.75, giving 1.75 to 3.25.
    reframed.setFrustum(-1, 3, 1, 4, 2, 50);
    const Case cases[] = {
        {"perspective, unchanged", &perspective, 1, [] { glFrustum(-2, 2, -1.5, 1.5, 1, 100); }},
        {"perspective, closer", &perspective, 0.25f, [] { glFrustum(-0.5, 0.5, -0.375, 0.375, 1, 100); }},
        // Horizontal edges about 0, vertical ones about their middle.
        {"perspective, reframed", &reframed, 0.5f, [] { glFrustum(-0.5, 1.5, 1.75, 3.25, 2, 50); }},
        {"orthographic, closer", &orthographic, 0.5f, [] { glOrtho(-2, 2, -1.5, 1.5, -1, 1); }},
        {"orthographic, wider", &orthographic, 2, [] { glOrtho(-8, 8, -6, 6, -1, 1); }},
    };
    for (const Case& current : cases) {
        SCOPED_TRACE(current.name);
        Camera* camera = current.camera;
        camera->setZoom(current.zoom);
        EXPECT_EQ(camera->getZoom(), current.zoom);
        camera->apply();
        expectMatrix(readMatrix(GL_PROJECTION_MATRIX), matrixOf(GL_PROJECTION, current.expected));
        // At the origin, looking along -z with y up: the view is the identity.
        expectMatrix(readMatrix(GL_MODELVIEW_MATRIX), IDENTITY);
    }
    // The zoom goes into the matrix that apply builds and not into the stored edges, so another
    // zoom starts from the same window rather than from an already scaled one.
    EXPECT_EQ(reframed.getLeft(), -1);
    EXPECT_EQ(reframed.getRight(), 3);
    EXPECT_EQ(reframed.getBottom(), 1);
    EXPECT_EQ(reframed.getTop(), 4);
}

TEST_F(SceneCameraTest, ACameraLooksAlongItsDirectionFromItsPosition) {
    PerspectiveCamera camera(-2, 2, -1.5f, 1.5f, 1, 100);
    EXPECT_EQ(camera.getDirection(), Vector(0, 0, -1));
    // The side is up cross direction, (0, 1, 0) x (0, 0, -1) = (-1, 0, 0), so it points to the
    // viewer's left.
    EXPECT_EQ(camera.getSide(), Vector(-1, 0, 0));
    EXPECT_EQ(camera.getUp(), Vector(0, 1, 0));
    camera.setPosition(Vector(0, 0, 10));
    Camera::setCurrent(&camera);

    const std::array<double, 16> modelView = readMatrix(GL_MODELVIEW_MATRIX);
    const std::array<double, 16> projection = readMatrix(GL_PROJECTION_MATRIX);
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    std::array<GLdouble, 3> window{};
    // The world's origin lies 10 units straight ahead of the camera, so it has to land in the
    // middle of the window, at 512 and 384.
    ASSERT_EQ(gluProject(0, 0, 0, modelView.data(), projection.data(), viewport.data(), &window[0],
                         &window[1], &window[2]),
              GL_TRUE);
    EXPECT_NEAR(window[0], 512, 1e-3);
    EXPECT_NEAR(window[1], 384, 1e-3);
}

TEST_F(SceneCameraTest, FarFromTheOriginTheViewKeepsTheLineOfSightToItsLastDigits) {
    // A world camera over the far side of a large map, looking down at the
    // ground 1250 units ahead.
    PerspectiveCamera camera(-1, 1, -0.75f, 0.75f, 1, 2000);
    camera.setPosition(Vector(4811.5f, 3907.25f, 970.1425f));
    camera.lookAt(camera.getPosition() + Vector(0, 1000, -780.88f), Vector(0, 0, 1));
    Camera::setCurrent(&camera);
    const std::array<double, 16> modelView = readMatrix(GL_MODELVIEW_MATRIX);
    const std::array<double, 16> projection = readMatrix(GL_PROJECTION_MATRIX);
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    std::array<std::array<GLdouble, 3>, 2> ends{};
    for (unsigned int depth = 0; depth < 2; ++depth) {
        ASSERT_EQ(
            gluUnProject(viewport[2] / 2.0, viewport[3] / 2.0, depth, modelView.data(), projection.data(),
                         viewport.data(), &ends[depth][0], &ends[depth][1], &ends[depth][2]),
            GL_TRUE);
    }
    // The two ends are the middle of the viewport taken back to world space on the near and the
    // far plane. This is the fraction of the way between them at which the line crosses the
    // ground, z = 0; the lines below find the same crossing from the camera's own position and
    // direction. The tolerance of 2e-3 is about four steps of a float near 4811, so a view that
    // loses more digits than that fails.
    const double t = -ends[0][2] / (ends[1][2] - ends[0][2]);
    const Vector& from = camera.getPosition();
    const Vector& sight = camera.getDirection();
    const double exact = -static_cast<double>(from.getZ()) / sight.getZ();
    EXPECT_NEAR(ends[0][0] + (ends[1][0] - ends[0][0]) * t, from.getX() + sight.getX() * exact, 2e-3);
    EXPECT_NEAR(ends[0][1] + (ends[1][1] - ends[0][1]) * t, from.getY() + sight.getY() * exact, 2e-3);
}

std::array<float, 4> readLight(GLenum light, GLenum parameter) {
    std::array<float, 4> values{};
    glGetLightfv(light, parameter, values.data());
    return values;
}

TEST_F(SceneCameraTest, APointLightSetsTheFirstLightAtItsPositionInEyeSpace) {
    // OpenGL starts with light 0 white and the others black, so without darkening it first the
    // white read back below would prove nothing about apply.
    const std::array<float, 4> dark = {0, 0, 0, 1};
    glLightfv(GL_LIGHT0, GL_DIFFUSE, dark.data());
    PointLight light(
        core::Entity(Vector(3, 4, 5), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1), Vector(1, 1, 1)));
    light.apply();
    EXPECT_EQ(readLight(GL_LIGHT0, GL_DIFFUSE), (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(readLight(GL_LIGHT0, GL_POSITION), (std::array<float, 4>{3, 4, 5, 1}));
    EXPECT_EQ(readLight(GL_LIGHT1, GL_DIFFUSE), (std::array<float, 4>{0, 0, 0, 1}));

    // w 0: a light from that direction.
    light.setPosition(Vector(3, 4, 5, 0));
    light.apply();
    EXPECT_EQ(readLight(GL_LIGHT0, GL_POSITION), (std::array<float, 4>{3, 4, 5, 0}));

    PerspectiveCamera camera(-1, 1, -1, 1, 1, 100);
    camera.setPosition(Vector(0, 0, 10));
    Camera::setCurrent(&camera);
    // OpenGL multiplies a light's position by the modelview matrix in force when the position is
    // set, so the camera has to be applied before the light. With the camera at z = 10 the light's
    // z of 5 becomes 5 - 10 = -5.
    light.setPosition(Vector(3, 4, 5));
    light.apply();
    EXPECT_EQ(readLight(GL_LIGHT0, GL_POSITION), (std::array<float, 4>{3, 4, -5, 1}));
}

}  // namespace
}  // namespace nuvra::scene::test
