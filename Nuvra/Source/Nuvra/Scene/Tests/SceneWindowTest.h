#pragma once

#include <GL/glew.h>

#include <array>

#include "Nuvra/Video/Tests/Support/WindowTest.h"

namespace nuvra::scene::test {

// The display's window at 1024 x 768 on the test's private screen; no camera
// is left current at the end.
class SceneWindowTest : public video::test::WindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static std::array<double, 16> readMatrix(GLenum matrix);
    // What the pipeline makes of the named matrix when the call sets it from the identity.
    static std::array<double, 16> matrixOf(GLenum mode, const std::function<void()>& set);
    static void expectMatrix(const std::array<double, 16>& actual, const std::array<double, 16>& expected);
};

inline constexpr std::array<double, 16> IDENTITY = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

}  // namespace nuvra::scene::test
