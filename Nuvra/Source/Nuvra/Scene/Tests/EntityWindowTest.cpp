/*
 * Makes the OpenGL resources that the entity tests draw with and reads pipeline state back for
 * comparison. Setup first lets the base fixture prepare the window, then registers shaders,
 * textures and a mesh in the managers under fixed names. Tests later turn those names into
 * programs and handles and compare them with a state snapshot, which the probed entity takes in
 * the middle of its draw.
 */
#include "Nuvra/Scene/Tests/EntityWindowTest.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <vector>

#include "Nuvra/Scene/Camera.h"
#include "Nuvra/Video/MeshManager.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/BuildPaths.h"

namespace nuvra::scene::test {

using core::Singleton;
using core::Vector;

namespace {

// The fixed-function transform and texture coordinates are used, so the result follows the current
// matrices without extra uniforms.
const char* const PAINT_VERTEX =
    "void main() {\n"
    "    gl_TexCoord[0] = gl_MultiTexCoord0;\n"
    "    gl_Position = ftransform();\n"
    "}\n";
// The product shows which texture was sampled: tint (0, 1, 0, 1) over white stays pure green,
// while over grey 128 the green falls to about 0.5.
const char* const PAINT_FRAGMENT =
    "uniform sampler2D base;\n"
    "uniform vec4 tint;\n"
    "void main() { gl_FragColor = tint * texture2D(base, gl_TexCoord[0].st); }\n";
const char* const PLAIN_VERTEX = "void main() { gl_Position = ftransform(); }\n";
const char* const PLAIN_FRAGMENT = "void main() { gl_FragColor = vec4(0.0, 0.0, 1.0, 1.0); }\n";

// The upload needs 4 x 4 texels of four bytes, 64 in all. Alpha is 255, so the texture itself is
// opaque.
void addSolidTexture(const std::string& name, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    auto* texture = new video::Texture(name, Vector(4, 4), video::Texture::RGBA, video::Texture::NEAREST);
    std::vector<std::uint8_t> texels;
    for (int texel = 0; texel < 16; ++texel) {
        texels.insert(texels.end(), {red, green, blue, 255});
    }
    texture->upload(texels.data());
    Singleton<video::TextureManager>::getInstance().add(name, texture);
}

}  // namespace

GLState readGLState() {
    GLState state;
    glGetIntegerv(GL_CURRENT_PROGRAM, &state.program);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    state.activeUnit = active - GL_TEXTURE0;
    // The 2D binding query answers for the active unit alone, so each unit has to be made active
    // before it is read.
    for (unsigned int unit = 0; unit < state.bindings.size(); ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &state.bindings[unit]);
    }
    // The loop ends with unit 3 active. Without this line a later bind that relies on the active
    // unit would land there.
    glActiveTexture(static_cast<GLenum>(active));
    glGetFloatv(GL_CURRENT_COLOR, state.color.data());
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &state.modelViewDepth);
    return state;
}

std::array<double, 16> elementsOf(const core::Matrix& matrix) {
    std::array<double, 16> elements{};
    for (unsigned int element = 0; element < 16; ++element) {
        elements[element] = matrix[element];
    }
    return elements;
}

// The snapshot must come before the base call, which releases the material. A later draw
// overwrites it, and an empty value means that this method never ran.
void ProbedMeshEntity::endMaterial() {
    duringDraw = readGLState();
    MeshEntity::endMaterial();
}

void EntityWindowTest::SetUp() {
    SceneWindowTest::SetUp();
    // The current camera is static state, so one set by an earlier test could otherwise still
    // affect the drawing here.
    Camera::setCurrent(nullptr);
    addShader("Paint", PAINT_VERTEX, PAINT_FRAGMENT);
    addShader("Plain", PLAIN_VERTEX, PLAIN_FRAGMENT);
    addSolidTexture("tGrey", 128, 128, 128);
    addSolidTexture("tRed", 255, 0, 0);
    addSolidTexture("tWhite", 255, 255, 255);
    // Nine position floats and six texture coordinates describe three vertices. The right angle
    // lies at the origin, so an entity placed at (100, 50) covers x 100 to 120 and y 50 to 70.
    Singleton<video::MeshManager>::getInstance().add(
        "mshTriangle", new video::Mesh("mshTriangle", GL_TRIANGLES, {0, 0, 0, 20, 0, 0, 0, 20, 0},
                                       std::vector<float>{0, 0, 1, 0, 0, 1}, {}));
}

void EntityWindowTest::addGameShaders() {
    Singleton<video::ShaderManager>::getInstance().addDirectory(veltrane::test::sourcePath("Data/Shaders"));
}

void EntityWindowTest::addRedBlueSheet() {
    auto* sheet = new video::Texture("tRedBlue", Vector(2, 1), video::Texture::RGBA, video::Texture::NEAREST);
    const std::uint8_t texels[] = {255, 0, 0, 255, 0, 0, 255, 255};
    sheet->upload(texels);
    Singleton<video::TextureManager>::getInstance().add("tRedBlue", sheet);
}

// Both sources are written before the shader is constructed, because its description refers to
// them by file name. The stem "Paint" gives Paint.vert, Paint.frag and Paint.gls, registered as
// "glsPaint".
void EntityWindowTest::addShader(const std::string& stem, const std::string& vertex,
                                 const std::string& fragment) const {
    write(stem + ".vert", vertex);
    write(stem + ".frag", fragment);
    const std::string description = "VertexShader = " + stem + ".vert\nFragmentShader = " + stem + ".frag\n";
    const std::string name = "gls" + stem;
    Singleton<video::ShaderManager>::getInstance().add(
        name, new video::Shader(name, write(stem + ".gls", description)));
}

std::string EntityWindowTest::write(const std::string& name, const std::string& contents) const {
    files.writeFile(name, contents);
    return files / name;
}

GLint EntityWindowTest::programOf(const std::string& shader) {
    return static_cast<GLint>(Singleton<video::ShaderManager>::getInstance().get(shader).getProgram());
}

GLint EntityWindowTest::handleOf(const std::string& texture) {
    return static_cast<GLint>(Singleton<video::TextureManager>::getInstance().get(texture).getHandle());
}

// The value is read from the program object, so the shader need not be bound. The uniform may hold
// at most four floats, as a larger one would write past the array.
std::array<GLfloat, 4> EntityWindowTest::uniformOf(const std::string& shader, const std::string& uniform) {
    const video::Shader& program = Singleton<video::ShaderManager>::getInstance().get(shader);
    std::array<GLfloat, 4> values{};
    glGetUniformfvARB(program.getProgram(), program.getUniformLocation(uniform), values.data());
    return values;
}

// Just the end of the message is compared, so whatever the log puts before ": Error:" does not
// matter.
void EntityWindowTest::expectMissing(const std::function<void()>& step, const std::string& name) {
    EXPECT_THAT(failureOf(step), ::testing::EndsWith(": Error: \"" + name + "\" does not exist.")) << name;
}

}  // namespace nuvra::scene::test
