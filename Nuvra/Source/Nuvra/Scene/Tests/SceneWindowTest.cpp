/*
 * Gives scene tests a 1024 x 768 window and the means to read and compare GL matrices. An expected
 * matrix is built by GL itself on a pushed stack level, so it carries the same rounding as the one
 * under test.
 */
#include "Nuvra/Scene/Tests/SceneWindowTest.h"

#include "Nuvra/Scene/Camera.h"

namespace nuvra::scene::test {

void SceneWindowTest::SetUp() {
    WindowTest::SetUp();
    display().setMode("1024x768x0");
    // Mesa's software driver takes the window's new size at the next swap.
    display().swapBuffers();
    drainEvents();
}

void SceneWindowTest::TearDown() {
    // The tests' cameras live on their stacks.
    Camera::setCurrent(nullptr);
    // The base is torn down last, once no camera is current any more.
    WindowTest::TearDown();
}

std::array<double, 16> SceneWindowTest::readMatrix(GLenum matrix) {
    std::array<double, 16> elements{};
    glGetDoublev(matrix, elements.data());
    return elements;
}

std::array<double, 16> SceneWindowTest::matrixOf(GLenum mode, const std::function<void()>& set) {
    GLint previousMode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &previousMode);
    glMatrixMode(mode);
    glPushMatrix();
    // glPushMatrix copies the top matrix, so it is reset before the callback multiplies onto it.
    glLoadIdentity();
    set();
    // Modes other than the projection are read as model-view, so pass one of these two.
    const std::array<double, 16> result =
        readMatrix(mode == GL_PROJECTION ? GL_PROJECTION_MATRIX : GL_MODELVIEW_MATRIX);
    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(previousMode));
    return result;
}

void SceneWindowTest::expectMatrix(const std::array<double, 16>& actual,
                                   const std::array<double, 16>& expected) {
    for (unsigned int element = 0; element < 16; ++element) {
        EXPECT_NEAR(actual[element], expected[element], 1e-6) << "element " << element;
    }
}

}  // namespace nuvra::scene::test
