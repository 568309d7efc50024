/*
 * Calls the renderer singleton and then asks OpenGL itself, through state queries or pixels read
 * back from the window, whether the call arrived. Small helpers turn matrices and GL state into
 * values that can be compared, and the fixture hands each test the shared renderer. Renderer and
 * context keep their state between calls, so the order inside a test matters: a matrix, an enabled
 * array or a bound shader stays in force until a later line replaces it. The last two tests write
 * their own shader and texture files, and the final one draws the same frame before and after a
 * mode change.
 */
#include <GL/glew.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/Shader.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/Tests/Support/InstalledResourceTest.h"
#include "Nuvra/Video/Texture.h"
#include "Nuvra/Video/TextureManager.h"

namespace nuvra::video::test {
namespace {

using core::Color;
using core::Matrix;
using core::Singleton;
using core::Vector;
using ::testing::EndsWith;
using veltrane::test::Pixel;

// Copies the sixteen floats in storage order, so that a whole matrix can be compared at once or
// passed to expectMatrix.
std::vector<float> elementsOf(const Matrix& matrix) {
    return std::vector<float>(matrix.getData(), matrix.getData() + 16);
}

// Allows a difference of 1e-6 for each element, since projections hold quotients such as 2/800.
// The expected list must have sixteen values in OpenGL's column-major order: a translation stands
// in elements 12 to 14.
void expectMatrix(const Matrix& actual, const std::vector<float>& expected) {
    for (unsigned int element = 0; element < 16; ++element) {
        EXPECT_NEAR(actual[element], expected[element], 1e-6) << "element " << element;
    }
}

const std::vector<float> IDENTITY = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Fits only states that have a single value. glGetIntegerv writes as many integers as the state
// holds, so GL_VIEWPORT with its four needs a larger buffer.
GLint getInteger(GLenum state) {
    GLint value = 0;
    glGetIntegerv(state, &value);
    return value;
}

class RendererTest : public InstalledResourceTest {
protected:
    Renderer& renderer() { return Singleton<Renderer>::getInstance(); }

    // Walks the attribute indices upwards to the driver's limit, so the result is in ascending
    // order and a list compared with it must be sorted too.
    static std::vector<GLint> enabledAttributeArrays() {
        std::vector<GLint> enabled;
        for (GLint index = 0; index < getInteger(GL_MAX_VERTEX_ATTRIBS); ++index) {
            GLint on = 0;
            glGetVertexAttribiv(static_cast<GLuint>(index), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &on);
            if (on != 0) {
                enabled.push_back(index);
            }
        }
        return enabled;
    }
};

TEST_F(RendererTest, ProjectionsReplaceEachOtherAndLeaveTheModelViewIdentity) {
    // Fractions are cut off, not rounded: 10.9 becomes 10 and 639.99 becomes 639.
    renderer().setViewport(Vector(10.9f, 20.5f), Vector(639.99f, 480));
    std::vector<GLint> viewport(4);
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, (std::vector<GLint>{10, 20, 639, 480}));

    // Puts an offset into the model-view matrix first, so that the identity found below proves
    // that setting a projection resets it.
    renderer().translate(Vector(5, 6, 7));
    renderer().setOrthographicProjection(0, 800, 600, 0, -1, 1);
    // With left 0, right 800, bottom 600 and top 0, the y scale is 2 / (0 - 600), which is
    // negative: y grows downwards. The offsets -1 and 1 put the point (0, 0) in the top-left
    // corner.
    expectMatrix(renderer().getProjectionMatrix(),
                 {2.0f / 800, 0, 0, 0, 0, -2.0f / 600, 0, 0, 0, 0, -1, 0, -1, 1, 0, 1});
    expectMatrix(renderer().getModelViewMatrix(), IDENTITY);
    EXPECT_EQ(getInteger(GL_MATRIX_MODE), GL_MODELVIEW);

    renderer().translate(Vector(5, 6, 7));
    renderer().setFrustumProjection(-1, 1, -1, 1, 1, 10);
    // Near 1 and far 10 give -(10 + 1) / (10 - 1) = -11/9 and -2 * 10 * 1 / 9 = -20/9. The
    // orthographic offsets are gone, so the new projection replaced the old one and was not
    // multiplied onto it.
    expectMatrix(renderer().getProjectionMatrix(),
                 {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -11.0f / 9, -1, 0, 0, -20.0f / 9, 0});
    expectMatrix(renderer().getModelViewMatrix(), IDENTITY);
}

TEST_F(RendererTest, TheModelViewStackTakesMatricesAndTransformations) {
    const Matrix shifted(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1);
    renderer().loadMatrix(shifted);
    expectMatrix(renderer().getModelViewMatrix(), elementsOf(shifted));
    renderer().pushMatrix();
    // Multiplying a translation by itself doubles its offsets: 4, 5, 6 become 8, 10, 12. The pop
    // then brings back the pushed matrix.
    renderer().multiplyMatrix(shifted);
    expectMatrix(renderer().getModelViewMatrix(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 8, 10, 12, 1});
    renderer().popMatrix();
    expectMatrix(renderer().getModelViewMatrix(), elementsOf(shifted));

    renderer().loadIdentity();
    renderer().translate(Vector(1, 2, 3, 0));
    // Each call multiplies on the right, so the scale leaves the earlier offsets at 1, 2, 3. In
    // the opposite order they would come out as 2, 6, 12.
    renderer().scale(Vector(2, 3, 4, 0));
    expectMatrix(renderer().getModelViewMatrix(), {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1});
    renderer().loadIdentity();
    // The angle is in degrees. A quarter turn about z takes the x axis to y, so the first column
    // reads 0, 1, 0.
    renderer().rotate(90, Vector(0, 0, 1, 0));
    expectMatrix(renderer().getModelViewMatrix(), {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});

    // The camera replaces the current matrix; the w components do not count.
    renderer().lookAt(Vector(0, 0, 5, 7), Vector(0, 0, 0, 7), Vector(0, 1, 0, 7));
    // The eye at z = 5 looks down the negative z axis, which is OpenGL's own default direction, so
    // only the shift by -5 is left.
    expectMatrix(renderer().getModelViewMatrix(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1});

    // Makes another mode current first. Finding GL_MODELVIEW afterwards then shows that
    // setTextureMatrix selects it and does not merely leave the mode as it was.
    glMatrixMode(GL_PROJECTION);
    renderer().setTextureMatrix(shifted);
    EXPECT_EQ(getInteger(GL_MATRIX_MODE), GL_MODELVIEW);
    std::vector<GLfloat> texture(16);
    glGetFloatv(GL_TEXTURE_MATRIX, texture.data());
    EXPECT_EQ(texture, elementsOf(shifted));
}

TEST_F(RendererTest, SwitchesAndColoursReachOpenGL) {
    struct Switch {
        const char* name;
        GLenum capability;
        std::function<void(bool)> set;
    };
    const Switch switches[] = {
        {"depth test", GL_DEPTH_TEST, [&](bool on) { renderer().setDepthTest(on); }},
        {"line smoothing", GL_LINE_SMOOTH, [&](bool on) { renderer().setLineSmoothing(on); }},
        {"multisampling", GL_MULTISAMPLE, [&](bool on) { renderer().setMultisampling(on); }},
        {"texturing", GL_TEXTURE_2D, [&](bool on) { renderer().setTexturing(on); }},
    };
    for (const Switch& toggle : switches) {
        SCOPED_TRACE(toggle.name);
        // Off stands between two ons, so each switch is seen to change in both directions whatever
        // state it started in.
        for (bool on : {true, false, true}) {
            toggle.set(on);
            EXPECT_EQ(glIsEnabled(toggle.capability), on ? GL_TRUE : GL_FALSE);
        }
    }
    renderer().setDepthMask(false);
    EXPECT_EQ(getInteger(GL_DEPTH_WRITEMASK), GL_FALSE);
    renderer().setDepthMask(true);
    EXPECT_EQ(getInteger(GL_DEPTH_WRITEMASK), GL_TRUE);
    // Choosing the face to cull is separate from culling, which must still be off afterwards.
    renderer().setCullFace(GL_FRONT);
    EXPECT_EQ(getInteger(GL_CULL_FACE_MODE), GL_FRONT);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    renderer().setLineWidth(2);
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 2.0f);
    // Takes the plain unit number: 2 becomes GL_TEXTURE2. The client unit, which texture
    // coordinate arrays belong to, is a state of its own with its own call.
    renderer().setActiveTexture(2);
    EXPECT_EQ(getInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE2);
    renderer().setClientActiveTexture(1);
    EXPECT_EQ(getInteger(GL_CLIENT_ACTIVE_TEXTURE), GL_TEXTURE1);

    renderer().setClearColor(Color(0, 1, 0, 1));
    renderer().clear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(readPixels().at(0, 0), GREEN);
    renderer().setColor(Color(0.25f, 0.5f, 0.75f, 1));
    // These colour parts are exact in binary, so no tolerance is needed.
    std::vector<GLfloat> color(4);
    glGetFloatv(GL_CURRENT_COLOR, color.data());
    EXPECT_EQ(color, (std::vector<GLfloat>{0.25f, 0.5f, 0.75f, 1}));
}

TEST_F(RendererTest, ClientArraysDrawUntilTheyAreSwitchedOff) {
    const float corners[] = {10, 10, 0, 30, 10, 0, 30, 30, 0, 10, 30, 0};
    const float colors[] = {1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1};
    const float coordinates[] = {0, 0, 1, 0, 1, 1, 0, 1};
    // A bound texture could change the vertex colours, and the counts below look for pure purple.
    renderer().setTexturing(false);
    renderer().setVertexPointer(corners, 3);
    renderer().setColorPointer(colors, 4);
    renderer().setTextureCoordinatePointer(coordinates);
    EXPECT_EQ(getInteger(GL_VERTEX_ARRAY_SIZE), 3);
    EXPECT_EQ(getInteger(GL_COLOR_ARRAY_SIZE), 4);
    EXPECT_EQ(getInteger(GL_TEXTURE_COORD_ARRAY_SIZE), 2);
    // Two triangles that share the diagonal from corner 0 to corner 2.
    const unsigned short indices[] = {0, 1, 2, 0, 2, 3};
    renderer().drawElements(GL_TRIANGLES, indices, 6);
    veltrane::test::ScreenImage frame = readPixels();
    // The square from (10, 10) to (30, 30) covers 20 * 20 = 400 pixels. The second count takes in
    // the whole window, so no purple may lie outside the square.
    EXPECT_EQ(frame.count(PURPLE, 10, 10, 20, 20), 400);
    EXPECT_EQ(frame.count(PURPLE), 400);

    display().clear();
    // The arrays are still set from before, so the four corners taken in order must give the same
    // square without indices.
    renderer().drawArrays(GL_QUADS, 4);
    EXPECT_EQ(readPixels().count(PURPLE), 400);

    // A null pointer switches off just the array it is given for, so each needs its own call.
    renderer().setVertexPointer(nullptr, 3);
    renderer().setColorPointer(nullptr, 4);
    renderer().setTextureCoordinatePointer(nullptr);
    for (GLenum array : {GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY}) {
        EXPECT_FALSE(glIsEnabled(array));
    }
}

TEST_F(RendererTest, VertexAttributesGoToTheBoundShadersNamedInputs) {
    EXPECT_EQ(Renderer::ATTRIBUTES[0], "color");
    EXPECT_EQ(Renderer::ATTRIBUTES[2], "position");
    EXPECT_EQ(Renderer::ATTRIBUTES[7], "textureCoordinate3");
    // Four records of seven floats: x, y, z and then green with its alpha, 0, 1, 0, 1.
    const float records[] = {10, 10, 0, 0, 1, 0, 1, 30, 10, 0, 0, 1, 0, 1,
                             30, 30, 0, 0, 1, 0, 1, 10, 30, 0, 0, 1, 0, 1};
    // The name is in the table, but no shader is bound yet, so there is no input to send the data
    // to. The error names no shader, is logged once and leaves the arrays off.
    EXPECT_THAT(failureOf([&] { renderer().setVertexAttributePointer("position", records, 3, 0); }),
                EndsWith(": Error: Invalid vertex attribute \"position\"."));
    EXPECT_EQ(countLogLines(
                  "setVertexAttributePointer(const std::string&, const float*, unsigned int, unsigned int)"
                  ": Error: Invalid vertex attribute \"position\"."),
              1);
    EXPECT_TRUE(enabledAttributeArrays().empty());

    writeFile("Data/Shaders/Attributes.gls",
              "VertexShader = Attributes.vert\nFragmentShader = Attributes.frag\n");
    writeFile("Data/Shaders/Attributes.vert",
              "attribute vec4 position;\n"
              "attribute vec4 color;\n"
              "varying vec4 shade;\n"
              "void main() {\n"
              "    shade = color;\n"
              "    gl_Position = gl_ModelViewProjectionMatrix * position;\n"
              "}\n");
    writeFile("Data/Shaders/Attributes.frag", "varying vec4 shade;\nvoid main() { gl_FragColor = shade; }\n");
    Shader shader("glsAttributes", "../Data/Shaders/Attributes.gls");
    shader.bind();
    const unsigned int stride = 7 * sizeof(float);
    renderer().setVertexAttributePointer("position", records, 3, stride);
    // The colour begins three floats into each record, and the shared stride of seven floats leads
    // to the next one.
    renderer().setVertexAttributePointer("color", records + 3, 4, stride);
    const auto position = static_cast<GLint>(Shader::getAttributeLocation("position"));
    const auto color = static_cast<GLint>(Shader::getAttributeLocation("color"));
    // The linker picks the locations, so either may be the lower one. Sorting makes the pair match
    // the ascending list.
    std::vector<GLint> both = {position, color};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(enabledAttributeArrays(), both);
    display().clear();
    renderer().drawArrays(GL_QUADS, 4);
    EXPECT_EQ(readPixels().count(GREEN, 10, 10, 20, 20), 400);
    saveScreenshot("VertexAttributes");

    renderer().setVertexAttributePointer("position", nullptr, 3, stride);
    EXPECT_EQ(enabledAttributeArrays(), std::vector<GLint>{color});
    // This shader has no such input, so the message now names the shader as well. The refused call
    // leaves the enabled arrays as they were.
    EXPECT_THAT(failureOf([&] { renderer().setVertexAttributePointer("normal", records, 3, stride); }),
                EndsWith(": Error: Invalid vertex attribute \"normal\" in shader \"glsAttributes\"."));
    EXPECT_EQ(enabledAttributeArrays(), std::vector<GLint>{color});
    // Done before unbinding, because the attribute's location belongs to the bound shader.
    renderer().setVertexAttributePointer("color", nullptr, 4, stride);
    Shader::unbind();
}

TEST_F(RendererTest, RegisteredTexturesAndShadersDrawTheSameAfterAModeChangeWithoutTheirFiles) {
    writeFourColourSquare("Data/Textures/Square.png");
    writeFile("Data/Shaders/Swapped.gls", "VertexShader = Swapped.vert\nFragmentShader = Swapped.frag\n");
    writeFile("Data/Shaders/Swapped.vert",
              "varying vec2 coordinate;\n"
              "void main() {\n"
              "    coordinate = gl_MultiTexCoord0.xy;\n"
              "    gl_Position = ftransform();\n"
              "}\n");
    // Red and blue change places, so that the shader shows in the picture.
    writeFile("Data/Shaders/Swapped.frag",
              "uniform sampler2D texture;\n"
              "varying vec2 coordinate;\n"
              "void main() { gl_FragColor = texture2D(texture, coordinate).bgra; }\n");
    TextureManager& textures = Singleton<TextureManager>::getInstance();
    ShaderManager& shaders = Singleton<ShaderManager>::getInstance();
    // Registering gives the files prefixed names: Square.png is fetched as tSquare and Swapped.gls
    // as glsSwapped.
    textures.addDirectory("../Data/Textures/");
    shaders.addDirectory("../Data/Shaders/");
    // Settings outlive the rebuild.
    textures.get("tSquare").setFilter(Texture::NEAREST);

    // Fetches shader and texture from their managers for each frame, so the second frame uses
    // whatever the mode change left there. The shader is bound before its uniform is set, and the
    // sampler takes the number of a texture unit, not a texture handle.
    const auto drawFrame = [&] {
        display().clear();
        Shader& shader = shaders.get("glsSwapped");
        shader.bind();
        shader.setUniform("texture", 0);
        renderer().drawTexture(textures.get("tSquare"), Vector(100, 50), Vector(64, 64));
        Shader::unbind();
        return readPixels();
    };
    const veltrane::test::ScreenImage before = drawFrame();
    // The picture covers x from 100 to 163 and y from 50 to 113, so these points lie one pixel
    // inside two opposite corners. Blue here is red from the file after the swap; white looks the
    // same either way.
    EXPECT_EQ(before.at(101, 51), (Pixel{0, 0, 255}));
    EXPECT_EQ(before.at(162, 112), (Pixel{255, 255, 255}));
    saveScreenshot("RebuiltResourcesBefore");
    // With the files gone, the objects can be rebuilt only from what they kept in memory.
    std::filesystem::remove_all(path("Data"));

    display().resetMode();
    EXPECT_EQ(countLogLines("Warning"), 0);
    EXPECT_NE(shaders.get("glsSwapped").getProgram(), 0u);
    EXPECT_NE(textures.get("tSquare").getHandle(), 0u);
    const veltrane::test::ScreenImage after = drawFrame();
    EXPECT_EQ(after.count(BLACK), before.count(BLACK));
    // Each comparison adds 0 or 1, so a mismatch is reported as one total and not as a failure for
    // each pixel.
    long differences = 0;
    for (int y = 0; y < before.getHeight(); ++y) {
        for (int x = 0; x < before.getWidth(); ++x) {
            differences += before.at(x, y) != after.at(x, y);
        }
    }
    EXPECT_EQ(differences, 0);
    saveScreenshot("RebuiltResourcesAfter");
}

}  // namespace
}  // namespace nuvra::video::test
