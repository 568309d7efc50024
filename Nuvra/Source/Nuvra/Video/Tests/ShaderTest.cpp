/*
 * Builds small shaders from files written for each test and checks them by a drawn square, by
 * OpenGL's own state and by the log. A description file names a vertex and a fragment source
 * beside it; a shader is made straight from it or through the shader manager, which registers
 * folders and puts its definitions ahead of the sources. Which shader is bound is shared by the
 * whole class, so the order of bind, unbind and destroy matters. Later tests feed in bad
 * descriptions and broken sources, then check absolute paths and how source text is read.
 */
#include <GL/glew.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/Shader.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/Tests/Support/InstalledResourceTest.h"

namespace nuvra::video::test {
namespace {

using core::Singleton;
using core::Vector;
using veltrane::test::Pixel;

// Uses OpenGL's fixed matrices, so corners can be given in window coordinates as in drawing
// without a shader.
const char* const TRANSFORMED_VERTEX = "void main() { gl_Position = ftransform(); }\n";

// Takes the four parts as GLSL text, such as "0.0, 1.0, 0.0, 1.0" for green, and pastes them in as
// they stand.
std::string fragmentOf(const std::string& color) {
    return "void main() { gl_FragColor = vec4(" + color + "); }\n";
}

class ShaderTest : public InstalledResourceTest {
protected:
    ShaderManager& shaders() { return Singleton<ShaderManager>::getInstance(); }

    // "<folder><name>.gls" naming "<name>.vert" and "<name>.frag" beside it.
    void writeShader(const std::string& folder, const std::string& name, const std::string& vertex,
                     const std::string& fragment) const {
        // All three files must be written before the shader is made or its folder is added, since
        // they are read at that moment.
        writeFile(folder + name + ".gls",
                  "VertexShader = " + name + ".vert\nFragmentShader = " + name + ".frag\n");
        writeFile(folder + name + ".vert", vertex);
        writeFile(folder + name + ".frag", fragment);
    }

    // A 20 x 20 square at (10, 10) through the current program; the colour of its middle.
    Pixel drawSquare() {
        Renderer& renderer = Singleton<Renderer>::getInstance();
        const float corners[] = {10, 10, 30, 10, 30, 30, 10, 30};
        display().clear();
        renderer.setVertexPointer(corners, 2);
        renderer.drawArrays(GL_QUADS, 4);
        // Switches the array off again, because the corners last only until this function returns.
        renderer.setVertexPointer(nullptr, 2);
        // The square reaches from 10 to 30 both ways, so (20, 20) is well away from its edges.
        return readPixels().at(20, 20);
    }

    static GLint currentProgram() {
        // Begins with -1, which is no program, so that a query that wrote nothing cannot pass for
        // an unbound state of 0.
        GLint program = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        return program;
    }
};

TEST_F(ShaderTest, TheModFolderHidesTheDataFolderShaderOfTheSameName) {
    // Both folders hold a shader of this name, green here and red in the other, so the drawn
    // colour tells which one was taken. The folder added first wins.
    writeShader("ModData/Shaders/", "Water", TRANSFORMED_VERTEX, fragmentOf("0.0, 1.0, 0.0, 1.0"));
    writeShader("Data/Shaders/", "Water", TRANSFORMED_VERTEX, fragmentOf("1.0, 0.0, 0.0, 1.0"));
    shaders().addDirectory("../ModData/Shaders/");
    shaders().addDirectory("../Data/Shaders/");
    int registered = 0;
    // The manager keeps the position of the walk itself: reset goes to the start and getNext moves
    // on. Two files with one name must leave a single entry.
    for (shaders().reset(); shaders().hasNext(); shaders().getNext()) {
        ++registered;
    }
    EXPECT_EQ(registered, 1);
    Shader& water = shaders().get("glsWater");
    EXPECT_NE(water.getProgram(), 0u);
    EXPECT_NE(water.getVertexShader(), 0u);
    EXPECT_NE(water.getFragmentShader(), 0u);
    water.bind();
    EXPECT_EQ(drawSquare(), GREEN);
    saveScreenshot("ShaderFromTheModFolder");
    EXPECT_EQ(countLogLines("Warning"), 0);
    // The hidden shader is not even built, or a second line would be logged.
    EXPECT_EQ(countLogLines("Debug: Building \"glsWater\"..."), 1);
}

TEST_F(ShaderTest, UniformsReachTheBoundProgramByName) {
    // The branch on alpha keeps the other uniforms in use, since a linker may drop those that
    // cannot affect the result and their locations would then be -1. Uniforms start at zero after
    // linking, so the branch is not taken at first and the square shows the plain colour.
    writeShader("Data/Shaders/", "Uniforms", TRANSFORMED_VERTEX,
                "uniform vec4 color;\n"
                "uniform vec4 offsets;\n"
                "uniform float alpha;\n"
                "uniform int channel;\n"
                "uniform ivec4 cell;\n"
                "uniform mat4 transform;\n"
                "void main() {\n"
                "    gl_FragColor = color;\n"
                "    if (alpha < 0.0) {\n"
                "        gl_FragColor = offsets * float(channel + cell.x) * transform[3].x;\n"
                "    }\n"
                "}\n");
    Shader shader("glsUniforms", "../Data/Shaders/Uniforms.gls");
    // Comes before the uniforms, whose values go to the bound program.
    shader.bind();
    shader.setUniform("color", core::Color(0, 0, 1, 1));
    EXPECT_EQ(drawSquare(), BLUE);

    const int cell[] = {1, 2, 3, 4};
    const float transform[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    shader.setUniform("offsets", Vector(0.25f, 0.5f, 0.75f, 2));
    shader.setUniform("alpha", 0.5f);
    shader.setUniform("channel", 2);
    shader.setUniform("cell", cell);
    shader.setUniform("transform", transform);
    // A name the program lacks changes nothing.
    shader.setUniform("missing", 1.0f);

    // Large enough for the biggest read, the matrix. A vec4 fills only the first four places and a
    // float only the first.
    std::vector<GLfloat> floats(16);
    glGetUniformfvARB(shader.getProgram(), shader.getUniformLocation("offsets"), floats.data());
    EXPECT_EQ(std::vector<GLfloat>(floats.begin(), floats.begin() + 4),
              (std::vector<GLfloat>{0.25f, 0.5f, 0.75f, 2}));
    glGetUniformfvARB(shader.getProgram(), shader.getUniformLocation("alpha"), floats.data());
    EXPECT_EQ(floats[0], 0.5f);
    glGetUniformfvARB(shader.getProgram(), shader.getUniformLocation("transform"), floats.data());
    // The sixteen values come back in the order given, so the matrix is not transposed on its way.
    EXPECT_EQ(floats, std::vector<GLfloat>(transform, transform + 16));
    std::vector<GLint> integers(4);
    glGetUniformivARB(shader.getProgram(), shader.getUniformLocation("channel"), integers.data());
    EXPECT_EQ(integers[0], 2);
    glGetUniformivARB(shader.getProgram(), shader.getUniformLocation("cell"), integers.data());
    EXPECT_EQ(integers, std::vector<GLint>(cell, cell + 4));
    EXPECT_EQ(shader.getUniformLocation("missing"), -1);
    // OpenGL holds an error until it is read, so this one check covers the calls above. The
    // missing name raises none, because a uniform set at location -1 is ignored.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderTest, BindingTheBoundShaderAgainIssuesNothing) {
    writeShader("Data/Shaders/", "Plain", TRANSFORMED_VERTEX, fragmentOf("1.0, 0.0, 0.0, 1.0"));
    Shader shader("glsPlain", "../Data/Shaders/Plain.gls");
    // Making a shader does not bind it, and without a bound shader each attribute lookup gives -1.
    EXPECT_EQ(Shader::getBound(), nullptr);
    EXPECT_EQ(Shader::getAttributeLocation("position"), -1);
    shader.bind();
    EXPECT_EQ(currentProgram(), static_cast<GLint>(shader.getProgram()));
    EXPECT_EQ(Shader::getBound(), &shader);
    // Takes the program away behind the class's back. The class still counts the shader as bound,
    // so the next bind does nothing and OpenGL stays at 0.
    glUseProgramObjectARB(0);
    shader.bind();
    EXPECT_EQ(currentProgram(), 0);

    // Unbinding always reaches OpenGL.
    for (int time = 0; time < 2; ++time) {
        // The reverse case: in the second round the class already holds no bound shader while
        // OpenGL has a program in use, and unbind must still clear it.
        glUseProgramObjectARB(shader.getProgram());
        Shader::unbind();
        EXPECT_EQ(currentProgram(), 0);
        EXPECT_EQ(Shader::getBound(), nullptr);
    }

    // A destroyed shader is forgotten, so binding it after the next build reaches OpenGL.
    shader.bind();
    shader.destroy();
    EXPECT_EQ(Shader::getBound(), nullptr);
    EXPECT_EQ(shader.getProgram(), 0u);
    // The same object can be built again after destroy. If it still counted as bound, the next
    // bind would be skipped, as shown above, and no program would be in use.
    shader.build();
    shader.bind();
    EXPECT_EQ(currentProgram(), static_cast<GLint>(shader.getProgram()));
    EXPECT_EQ(drawSquare(), RED);
}

TEST_F(ShaderTest, TheDefinitionsStandAheadOfEverySource) {
    shaders().setDefine("SHADOWS", "1");
    shaders().setDefine("BUMPMAPPING", "on");
    // The definitions are sorted by name: SHADOWS was set first but comes second.
    EXPECT_EQ(shaders().getDefines(), "#define BUMPMAPPING on\n#define SHADOWS 1\n");

    // Each source's first line is its own; the definitions come before it.
    writeShader("Data/Shaders/", "Defined", TRANSFORMED_VERTEX,
                "#ifdef SHADOWS\n"
                "const vec4 shade = vec4(0.0, 0.0, 1.0, 1.0);\n"
                "#else\n"
                "const vec4 shade = vec4(1.0, 0.0, 0.0, 1.0);\n"
                "#endif\n"
                "void main() { gl_FragColor = shade; }\n");
    // Asks for the value of SHADOWS, whereas the shader before it only asks whether the name
    // exists.
    writeShader("Data/Shaders/", "Valued", TRANSFORMED_VERTEX,
                "#if SHADOWS\n"
                "const vec4 shade = vec4(0.0, 0.0, 1.0, 1.0);\n"
                "#else\n"
                "const vec4 shade = vec4(1.0, 0.0, 0.0, 1.0);\n"
                "#endif\n"
                "void main() { gl_FragColor = shade; }\n");
    shaders().addDirectory("../Data/Shaders/");
    shaders().get("glsDefined").bind();
    EXPECT_EQ(drawSquare(), BLUE);
    shaders().get("glsValued").bind();
    EXPECT_EQ(drawSquare(), BLUE);

    shaders().setDefine("SHADOWS", "");
    // The name is gone altogether, so #ifdef takes its other branch and the square turns red.
    EXPECT_EQ(shaders().getDefines(), "#define BUMPMAPPING on\n");
    // Definitions are part of the text that is compiled, so the shaders are built anew before a
    // change can show.
    shaders().build();
    shaders().get("glsDefined").bind();
    EXPECT_EQ(drawSquare(), RED);

    // The value 0 tells the two shaders apart: #if fails and draws red, while #ifdef still finds
    // the name and draws blue.
    shaders().setDefine("SHADOWS", "0");
    shaders().build();
    shaders().get("glsValued").bind();
    EXPECT_EQ(drawSquare(), RED);
    shaders().get("glsDefined").bind();
    EXPECT_EQ(drawSquare(), BLUE);
    EXPECT_EQ(countLogLines("Warning"), 0);
}

TEST_F(ShaderTest, BadInputLeavesAWarningAndAShaderWithoutProgram) {
    const std::string folder = "Data/Shaders/";
    writeFile(folder + "Plain.vert", TRANSFORMED_VERTEX);
    writeFile(folder + "Plain.frag", fragmentOf("1.0, 0.0, 0.0, 1.0"));
    struct Case {
        const char* name;
        const char* description;
        std::vector<std::string> warnings;
    };
    // Warnings stand in the order in which they are logged: a source that cannot be read comes
    // first, then the description that named it. An empty source reads without complaint, so only
    // its description is reported. NoBlanks shows that the blanks around the equals sign are
    // required.
    const Case cases[] = {
        {"VertexOnly",
         "VertexShader = Plain.vert\n",
         {"Invalid shader file \"../Data/Shaders/VertexOnly.gls\"."}},
        {"NoBlanks",
         "VertexShader=Plain.vert\nFragmentShader = Plain.frag\n",
         {"Invalid shader file \"../Data/Shaders/NoBlanks.gls\"."}},
        {"Missing", nullptr, {"Could not open shader file \"../Data/Shaders/Missing.gls\"."}},
        {"MissingSource",
         "VertexShader = Plain.vert\nFragmentShader = Gone.frag\n",
         {"Could not load from file \"../Data/Shaders/Gone.frag\".",
          "Invalid shader file \"../Data/Shaders/MissingSource.gls\"."}},
        {"EmptySource",
         "VertexShader = Plain.vert\nFragmentShader = Empty.frag\n",
         {"Invalid shader file \"../Data/Shaders/EmptySource.gls\"."}},
        // An empty name names the folder, which opens but does not read.
        {"NoSourceName",
         "VertexShader = \nFragmentShader = Plain.frag\n",
         {"Could not load from file \"../Data/Shaders/\".",
          "Invalid shader file \"../Data/Shaders/NoSourceName.gls\"."}},
    };
    // The file has to exist, or its case would log a loading warning too.
    writeFile(folder + "Empty.frag", "");
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.name);
        // A null description leaves the file unwritten, which makes the case of a missing one.
        if (bad.description != nullptr) {
            writeFile(folder + bad.name + ".gls", bad.description);
        }
        // The log grows from case to case, so only the rise is compared. It must equal the number
        // of listed warnings, so an extra one fails as well.
        const long warningsBefore = countLogLines(": Warning: ");
        Shader shader(std::string("gls") + bad.name, "../" + folder + bad.name + ".gls");
        auto line = getLogLines().begin();
        for (const std::string& warning : bad.warnings) {
            // Each search starts where the last match was found, so the warnings must also come in
            // the listed order.
            line = std::find_if(line, getLogLines().end(), [&](const std::string& logged) {
                return logged.find(": Warning: " + warning) != std::string::npos;
            });
            EXPECT_NE(line, getLogLines().end()) << warning;
        }
        EXPECT_EQ(countLogLines(": Warning: ") - warningsBefore, static_cast<long>(bad.warnings.size()));
        EXPECT_EQ(shader.getProgram(), 0u);
        glUseProgramObjectARB(0);
        // A shader without a program still counts as bound. OpenGL stays at program 0, its fixed
        // pipeline, and attribute lookups give -1.
        shader.bind();
        EXPECT_EQ(currentProgram(), 0);
        EXPECT_EQ(Shader::getBound(), &shader);
        EXPECT_EQ(Shader::getAttributeLocation("position"), -1);
    }
    // None of the cases got as far as a build.
    EXPECT_EQ(countLogLines("Building"), 0);
}

TEST_F(ShaderTest, BuildErrorsAreLoggedAndTheShaderStillBinds) {
    writeShader("Data/Shaders/", "Broken", TRANSFORMED_VERTEX,
                "void main() { gl_FragColor = vec4(1.0, 0.0 }\n");
    Shader broken("glsBroken", "../Data/Shaders/Broken.gls");
    const auto line = std::find_if(getLogLines().begin(), getLogLines().end(), [](const std::string& logged) {
        return logged.find("Warning: Build output for \"glsBroken\":\n") != std::string::npos;
    });
    // Stops the test if the line is missing, since the next check reads through the iterator.
    ASSERT_NE(line, getLogLines().end());
    // Mesa's own words follow the line feed.
    EXPECT_GT(line->size(), line->find(":\n") + 2);
    // A failed build still leaves a program object, unlike a bad description, whose program is 0.
    EXPECT_NE(broken.getProgram(), 0u);
    broken.bind();
    EXPECT_EQ(Shader::getBound(), &broken);
}

TEST_F(ShaderTest, ASourceThatDoesNotCompileIsNamedWithItsCompilerMessageAndDrawingNamesTheShader) {
    shaders().setDefine("SHADOWS", "1");
    shaders().setDefine("BUMPMAPPING", "1");
    writeShader("ModData/Shaders/", "Semicolon",
                "attribute vec4 position;\n" + std::string(TRANSFORMED_VERTEX),
                "void main() {\n"
                "    vec4 shade = vec4(1.0) gl_FragColor = shade;\n"
                "}\n");
    shaders().addDirectory("../ModData/Shaders/");
    std::vector<std::string> warnings;
    // Collects all warnings so far: the whole build must give exactly one, whose text is then
    // examined.
    std::copy_if(getLogLines().begin(), getLogLines().end(), std::back_inserter(warnings),
                 [](const std::string& logged) { return logged.find(": Warning: ") != std::string::npos; });
    ASSERT_EQ(warnings.size(), 1u);
    // The compiler's line is the file's, whatever the definitions ahead of it.
    EXPECT_NE(warnings[0].find("Warning: Build output for \"glsSemicolon\":\n"
                               "\"../ModData/Shaders/Semicolon.frag\":\n0:2("),
              std::string::npos)
        << warnings[0];
    // The vertex source compiles, so the message must not name it.
    EXPECT_EQ(warnings[0].find("Semicolon.vert"), std::string::npos) << warnings[0];

    shaders().get("glsSemicolon").bind();
    const float corners[] = {10, 10, 30, 10, 30, 30};
    // The vertex source declares this attribute, but the failed build offers no such input. The
    // shader is bound nonetheless, so the error can name it.
    EXPECT_THAT(
        failureOf(
            [&] { Singleton<Renderer>::getInstance().setVertexAttributePointer("position", corners, 2, 0); }),
        ::testing::EndsWith(": Error: Invalid vertex attribute \"position\" in shader \"glsSemicolon\"."));
    Shader::unbind();
}

TEST_F(ShaderTest, ADescriptionNamedByAnAbsolutePathReadsTheSourcesBesideIt) {
    writeShader("ModData/Shaders/", "Absolute", TRANSFORMED_VERTEX, fragmentOf("0.0, 1.0, 0.0, 1.0"));
    Shader shader("glsAbsolute", path("ModData/Shaders/Absolute.gls"));
    // Makes sure that the path really is absolute; otherwise the test would repeat what those with
    // "../" paths show. The description names its sources without a folder, so they must be looked
    // up beside it.
    ASSERT_EQ(path("ModData/Shaders/Absolute.gls").front(), '/');
    EXPECT_EQ(countLogLines("Warning"), 0);
    shader.bind();
    EXPECT_EQ(drawSquare(), GREEN);
}

TEST_F(ShaderTest, SourcesAreReadLineByLineWithoutComments) {
    struct Case {
        const char* contents;
        const char* text;
    };
    // Comments are cut from the two slashes on, but the blank before them and the line feed stay,
    // so line numbers still match the file. A last line without a line feed gains one, and text
    // that already ends in one gets a second.
    const Case cases[] = {
        {"float a; // the first\nfloat b;\n", "float a; \nfloat b;\n\n"},
        {"float a;\nfloat b;", "float a;\nfloat b;\n"},
        {"// only a comment", "\n"},
        {"", ""},
    };
    for (const Case& source : cases) {
        SCOPED_TRACE(source.contents);
        writeFile("Data/Shaders/Source.glsl", source.contents);
        EXPECT_EQ(Shader::loadSource("../Data/Shaders/Source.glsl"), source.text);
    }
    // A file that cannot be opened is reported by one warning in the log and does not throw.
    EXPECT_EQ(Shader::loadSource("../Data/Shaders/Gone.glsl"), "");
    EXPECT_EQ(countLogLines("Warning: Could not load from file \"../Data/Shaders/Gone.glsl\"."), 1);
}

}  // namespace
}  // namespace nuvra::video::test
