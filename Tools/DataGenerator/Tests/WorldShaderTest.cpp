// The committed shaders of the world and the menu, built the way the client
// builds them with every value of its shadow and bump-mapping settings.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Nuvra/Video/Shader.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/Tests/Support/WindowTest.h"
#include "Nuvra/Video/Texture.h"
#include "Support/BuildPaths.h"

namespace nuvra::video::test {
namespace {

using Names = std::set<std::string>;

// What the scene's code hands a shader: the uniforms it sets in every build,
// those it sets only while shadows or bump mapping are on, and whether it
// feeds the "tangent" attribute while bump mapping is on.
struct ShaderInputs {
    std::string name;
    Names uniforms;
    Names shadowUniforms;
    Names bumpMappingUniforms;
    bool tangent = false;
};

const std::vector<ShaderInputs>& worldShaders() {
    static const std::vector<ShaderInputs> shaders = {
        {"glsGround",
         {"plainsGroundMapTexture", "mountainGroundMapTexture", "baseTexture", "plainsTexture0",
          "plainsTexture1", "plainsTexture2", "mountainTexture0", "mountainTexture1", "mountainTexture2"},
         {"shadowTexture"},
         {}},
        {"glsGroundmap", {"texture", "channel", "alpha"}, {}, {}},
        {"glsMask", {"texture", "alpha"}, {}, {}},
        {"glsFogOfWar", {"texture"}, {}, {}},
        {"glsIllumination", {"texture"}, {}, {"textureNormal"}, true},
        {"glsFeature", {"texture"}, {"shadowTexture"}, {}},
        {"glsDefault", {"texture"}, {}, {}},
        {"glsWater",
         {"heightMapTexture", "skyOffset", "skyTexture", "relativeHeight", "waterOffset", "waterTexture0",
          "waterTexture1", "waterTexture2", "waterTexture3"},
         {},
         {}},
        {"glsShadowMap", {}, {}, {}},
        {"glsShadowMapAlpha", {"texture"}, {}, {}},
        {"glsHorizontalBlur5", {"dX", "texture"}, {}, {}},
        {"glsVerticalBlur5", {"dY", "texture"}, {}, {}},
        {"glsUniverse",
         {"starTexture", "nebulaTexture", "lightningTexture", "starOffset0", "starOffset1", "nebulaOffset0",
          "nebulaOffset1"},
         {},
         {}},
        {"glsPlanet", {"texture", "offset"}, {}, {"textureNormal"}, true},
        {"glsSmoke", {"smokeTexture", "offset", "color", "layer"}, {}, {}},
        {"glsActor", {"alpha", "color", "colorTexture", "texture"}, {}, {"normalTexture"}, true},
    };
    return shaders;
}

// A define's value as the client writes it from a setting, and whether the
// sources see the setting on. An empty value writes no "#define" at all.
struct Define {
    std::string value;
    bool on;
};

const std::vector<Define> DEFINES = {{"1", true}, {"0", false}, {"", false}};

// The active inputs of a linked program, OpenGL's own ("gl_...") left out:
// an input the compiler dropped as unused is missing here.
Names activeNames(GLuint program, GLenum countQuery,
                  void (*query)(GLuint, GLuint, GLsizei, GLsizei*, GLint*, GLenum*, GLchar*)) {
    GLint count = 0;
    glGetProgramiv(program, countQuery, &count);
    Names names;
    for (GLint index = 0; index < count; ++index) {
        GLchar name[256] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        query(program, static_cast<GLuint>(index), sizeof(name), &length, &size, &type, name);
        const std::string text(name, static_cast<std::size_t>(length));
        if (text.rfind("gl_", 0) != 0) {
            names.insert(text);
        }
    }
    return names;
}

GLint statusOf(GLuint shader) {
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    return compiled;
}

class WorldShaderTest : public WindowTest {
protected:
    void TearDown() override {
        glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
        WindowTest::TearDown();
    }

    static ShaderManager& shaders() { return core::Singleton<ShaderManager>::getInstance(); }

    // A texture of RGB texels, a row from texel row 0, sampled without filtering.
    GLuint makeTexture(int width, int height, const std::vector<GLubyte>& texels) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        textures.push_back(texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
        return texture;
    }

    // The whole window as flat ground facing the light, drawn with "glsGround"
    // on white ground textures. The shadow map is black on its left half and
    // white on its right, and texture unit 1's matrix maps the eye space of
    // the window's pixels onto it, as the shadow pass leaves it for the
    // ground. Returns the frame.
    veltrane::test::ScreenImage drawGroundUnderAShadow() {
        const GLuint white = makeTexture(1, 1, {255, 255, 255});
        const GLuint shadow = makeTexture(2, 1, {0, 0, 0, 255, 255, 255});
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 640, 480, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const GLfloat overhead[] = {0, 0, 1, 0};
        glLightfv(GL_LIGHT0, GL_POSITION, overhead);
        glActiveTexture(GL_TEXTURE1);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glScalef(1.0f / 640, 1.0f / 480, 1);
        glMatrixMode(GL_MODELVIEW);
        for (GLenum unit = 0; unit < 10; ++unit) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, unit == 9 ? shadow : white);
        }
        glActiveTexture(GL_TEXTURE0);

        Shader& ground = shaders().get("glsGround");
        ground.bind();
        const char* const samplers[] = {
            "plainsGroundMapTexture", "mountainGroundMapTexture", "baseTexture",
            "plainsTexture0",         "plainsTexture1",           "plainsTexture2",
            "mountainTexture0",       "mountainTexture1",         "mountainTexture2",
            "shadowTexture"};
        for (int unit = 0; unit < 10; ++unit) {
            ground.setUniform(samplers[unit], unit);
        }
        display().clear();
        glBegin(GL_QUADS);
        glNormal3f(0, 0, 1);
        glVertex3f(0, 0, 0);
        glVertex3f(640, 0, 0);
        glVertex3f(640, 480, 0);
        glVertex3f(0, 480, 0);
        glEnd();
        Shader::unbind();
        return readPixels();
    }

private:
    std::vector<GLuint> textures;
};

TEST_F(WorldShaderTest, EveryShaderBuildsWithTheInputsOfItsSettings) {
    shaders().addDirectory(veltrane::test::sourcePath("Data/Shaders/"));
    for (const Define& shadows : DEFINES) {
        for (const Define& bumpMapping : DEFINES) {
            shaders().setDefine("SHADOWS", shadows.value);
            shaders().setDefine("BUMPMAPPING", bumpMapping.value);
            for (const ShaderInputs& inputs : worldShaders()) {
                SCOPED_TRACE(inputs.name + " with SHADOWS \"" + shadows.value + "\" and BUMPMAPPING \"" +
                             bumpMapping.value + "\"");
                Shader& shader = shaders().get(inputs.name);
                const long warnings = countLogLines("Warning");
                shader.build();
                EXPECT_EQ(countLogLines("Warning"), warnings);
                EXPECT_EQ(statusOf(shader.getVertexShader()), GL_TRUE);
                EXPECT_EQ(statusOf(shader.getFragmentShader()), GL_TRUE);
                GLint linked = GL_FALSE;
                glGetProgramiv(shader.getProgram(), GL_LINK_STATUS, &linked);
                ASSERT_EQ(linked, GL_TRUE);

                Names uniforms = inputs.uniforms;
                if (shadows.on) {
                    uniforms.insert(inputs.shadowUniforms.begin(), inputs.shadowUniforms.end());
                }
                if (bumpMapping.on) {
                    uniforms.insert(inputs.bumpMappingUniforms.begin(), inputs.bumpMappingUniforms.end());
                }
                EXPECT_EQ(activeNames(shader.getProgram(), GL_ACTIVE_UNIFORMS, glGetActiveUniform), uniforms);
                const Names attributes = bumpMapping.on && inputs.tangent ? Names{"tangent"} : Names{};
                EXPECT_EQ(activeNames(shader.getProgram(), GL_ACTIVE_ATTRIBUTES, glGetActiveAttrib),
                          attributes);
            }
        }
    }
    EXPECT_EQ(countLogLines("Build output for"), 0);
    EXPECT_EQ(countLogLines("Could not"), 0);
}

TEST_F(WorldShaderTest, TheGroundDarkensWhereTheShadowMapHoldsACasterOnlyWithShadows) {
    shaders().addDirectory(veltrane::test::sourcePath("Data/Shaders/"));
    shaders().setDefine("SHADOWS", "1");
    shaders().build();
    const veltrane::test::ScreenImage shadowed = drawGroundUnderAShadow();
    saveScreenshot("GroundUnderAShadow");
    // Lit fully from overhead; under the caster the light's own share (all
    // but the ambient) is mostly taken away.
    EXPECT_EQ(shadowed.at(160, 240), WHITE);
    const veltrane::test::Pixel dark = shadowed.at(480, 240);
    EXPECT_EQ(dark.red, dark.blue);
    EXPECT_GT(dark.red, 102);
    EXPECT_LT(dark.red, 204);

    shaders().setDefine("SHADOWS", "0");
    shaders().build();
    const veltrane::test::ScreenImage unshadowed = drawGroundUnderAShadow();
    EXPECT_EQ(unshadowed.at(160, 240), WHITE);
    EXPECT_EQ(unshadowed.at(480, 240), WHITE);
    EXPECT_EQ(countLogLines("Warning"), 0);
}

// The fog-of-war map as its builder paints it: a blot of the committed mask
// 96 texels wide on each cell, 48 texels apart with odd rows half a cell
// further right, the brighter value kept where blots meet. A patch of seen
// territories (weight 1) amid unseen ones (0.5) must be clear all over the
// middle one's cell, its corners included, and the unseen ones evenly half
// bright: no fog between territories that are all seen.
TEST_F(WorldShaderTest, SeenTerritoriesSideBySideLeaveNoFogBetweenThem) {
    shaders().addDirectory(veltrane::test::sourcePath("Data/Shaders/"));
    const Texture mask("tFogOfWarMask", veltrane::test::sourcePath("Data/Textures/FogOfWarMask.png"));
    const auto centreOf = [](int column, int row) {
        return core::Vector(48.0f * column + 24 + (row % 2 == 1 ? 24 : 0), 48.0f * row + 24, 0);
    };
    Shader& blots = shaders().get("glsMask");
    blots.bind();
    blots.setUniform("texture", 0);
    mask.bind(0);
    display().clear();
    glEnable(GL_BLEND);
    glBlendEquation(GL_MAX);
    for (int row = 0; row < 9; ++row) {
        for (int column = 0; column < 12; ++column) {
            const bool seen = std::abs(column - 5) <= 1 && std::abs(row - 5) <= 1;
            blots.setUniform("alpha", seen ? 1.0f : 0.5f);
            mask.draw(centreOf(column, row) - core::Vector(48, 48, 0), core::Vector(96, 96, 0));
        }
    }
    glBlendEquation(GL_FUNC_ADD);
    glDisable(GL_BLEND);
    Shader::unbind();
    const veltrane::test::ScreenImage map = readPixels();
    saveScreenshot("FogOfWarMapOfSeenTerritories");

    // Row 5 is odd: its neighbours above and below are columns 5 and 6, all seen.
    const core::Vector seen = centreOf(5, 5), unseen = centreOf(2, 2);
    for (const core::Vector& corner :
         {core::Vector(0, 0, 0), core::Vector(24, 0, 0), core::Vector(-24, 0, 0), core::Vector(24, 18, 0),
          core::Vector(-24, 18, 0), core::Vector(24, -18, 0), core::Vector(-24, -18, 0),
          core::Vector(0, 30, 0), core::Vector(0, -30, 0)}) {
        SCOPED_TRACE("at " + std::to_string(corner.getX()) + ", " + std::to_string(corner.getY()));
        const core::Vector clear = seen + corner, fogged = unseen + corner;
        EXPECT_GE(map.at(static_cast<int>(clear.getX()), static_cast<int>(clear.getY())).red, 250);
        EXPECT_NEAR(map.at(static_cast<int>(fogged.getX()), static_cast<int>(fogged.getY())).red, 127, 3);
    }
    EXPECT_EQ(countLogLines("Warning"), 0);
}

}  // namespace
}  // namespace nuvra::video::test
