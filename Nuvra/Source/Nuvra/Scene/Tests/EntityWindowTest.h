#pragma once

#include <GL/glew.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "Nuvra/Scene/MeshEntity.h"
#include "Nuvra/Scene/Tests/SceneWindowTest.h"
#include "Support/TemporaryDirectory.h"

namespace nuvra::scene::test {

// What the pipeline holds of the state materials bind.
struct GLState {
    GLint program = -1;
    // 0 for GL_TEXTURE0.
    GLint activeUnit = -1;
    // The texture bound on each of units 0 to 3.
    std::array<GLint, 4> bindings{};
    std::array<GLfloat, 4> color{};
    GLint modelViewDepth = -1;
};

// Read without changing it: the active unit is put back.
GLState readGLState();

// The 16 elements, for comparing with the pipeline's matrices.
std::array<double, 16> elementsOf(const core::Matrix& matrix);

// A mesh entity that keeps the pipeline's state as it stands during its draw,
// after the mesh and before its material is released.
class ProbedMeshEntity : public MeshEntity {
public:
    using MeshEntity::MeshEntity;

    void endMaterial() override;

    std::optional<GLState> duringDraw;
};

// The scene window in the screen projection with what the entity tests draw
// with, made in a temporary folder and in code: the shader "glsPaint" (the
// texture of sampler "base" at texture coordinate set 0, times "uniform vec4
// tint"), the shader "glsPlain" (opaque blue, no uniforms), the solid 4 x 4
// textures "tWhite", "tGrey" (128) and "tRed", and the mesh "mshTriangle":
// (0, 0, 0), (20, 0, 0), (0, 20, 0) with texture coordinates. Entities a test
// makes must be gone before its TearDown, which destroys their manager.
class EntityWindowTest : public SceneWindowTest {
protected:
    void SetUp() override;

    // Registers the game's own shaders, from the repository's Data/Shaders.
    static void addGameShaders();
    // Registers "tRedBlue": two texels side by side, red then blue, filtered to the nearest.
    static void addRedBlueSheet();
    // Registers "gls<stem>" from the two sources, written into the test's folder.
    void addShader(const std::string& stem, const std::string& vertex, const std::string& fragment) const;
    // Writes the file into the test's folder and returns its path.
    std::string write(const std::string& name, const std::string& contents) const;

    static GLint programOf(const std::string& shader);
    static GLint handleOf(const std::string& texture);
    // The vec4 uniform as the shader's program holds it.
    static std::array<GLfloat, 4> uniformOf(const std::string& shader, const std::string& uniform);

    // The step fails with the registry's error for the name: "\"<name>\" does not exist.", logged.
    static void expectMissing(const std::function<void()>& step, const std::string& name);

    veltrane::test::TemporaryDirectory files;
};

}  // namespace nuvra::scene::test
