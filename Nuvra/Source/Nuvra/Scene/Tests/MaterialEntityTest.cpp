/*
 * Checks what a material entity binds for its draw, what it leaves behind, and how its manager's
 * switches and updates reach it. The drawing tests first put different programs, textures and
 * colours into the pipeline, so that a value seen later can be traced to the material or to its
 * absence. They then compare the snapshot taken during the draw with one taken afterwards. The
 * manager is a singleton shared between tests, so its switches have to be on again when a test
 * ends.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Nuvra/Core/Color.h"
#include "Nuvra/Scene/MaterialEntity.h"
#include "Nuvra/Scene/MaterialEntityManager.h"
#include "Nuvra/Scene/Tests/EntityWindowTest.h"
#include "Nuvra/Scene/Tests/Probe.h"
#include "Nuvra/Video/Shader.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/TextureManager.h"

namespace nuvra::scene::test {
namespace {

using core::Color;
using core::Singleton;
using core::Vector;
using Floats = std::array<GLfloat, 4>;

// Red, green, blue, alpha is also the order in which OpenGL returns the current colour and a vec4,
// so the arrays compare directly.
Floats floatsOf(const Color& color) { return {color.getR(), color.getG(), color.getB(), color.getA()}; }

// Counts the updates the manager asks of it.
class CountingMaterial : public MaterialEntity {
public:
    CountingMaterial() : MaterialEntity(originPlacement()) {}

    // Neither override calls the base class, so an update changes nothing but its counter.
    void updateShader() override { ++shaderUpdates; }
    void updateTextures() override { ++textureUpdates; }

    int shaderUpdates = 0;
    int textureUpdates = 0;
};

class MaterialEntityTest : public EntityWindowTest {
protected:
    // A test that stops early could leave a switch off for the next one. Both are restored before
    // the base teardown, which destroys the manager.
    void TearDown() override {
        manager().setShaderEnabled(true);
        manager().setTextureEnabled(true);
        EntityWindowTest::TearDown();
    }

    static MaterialEntityManager& manager() { return Singleton<MaterialEntityManager>::getInstance(); }
    static void bindTexture(const std::string& name, unsigned int unit) {
        Singleton<video::TextureManager>::getInstance().get(name).bind(unit);
    }
    static video::Shader& shader(const std::string& name) {
        return Singleton<video::ShaderManager>::getInstance().get(name);
    }

    // "tint" green over "tWhite" on unit 2, whose sampler "base" the
    // uniform names, and "tGrey" on unit 0, set in that order.
    static void paintGreen(MaterialEntity& entity) {
        entity.setShader("glsPaint");
        // A sampler uniform holds a unit number, not a texture handle, so 2 has to match the unit
        // given to "tWhite" below.
        entity.setUniform("base", 2);
        entity.setUniform("tint", Color(0, 1, 0, 1));
        // Unit 2 is set before unit 0, so binding in the order of the calls would differ from
        // binding in ascending order.
        entity.setTexture("tWhite", 2);
        entity.setTexture("tGrey", 0);
    }
};

TEST_F(MaterialEntityTest, TheMaterialIsBoundForTheDrawInAscendingUnitOrder) {
    ProbedMeshEntity entity(Vector(100, 50, 0), "mshTriangle");
    paintGreen(entity);
    // Both units hold another texture, so that both binds reach OpenGL.
    bindTexture("tRed", 2);
    // Unit 0 comes last here, the reverse of the order expected from the material.
    bindTexture("tRed", 0);
    display().clear();
    entity.render();

    ASSERT_TRUE(entity.duringDraw);
    const GLState& during = *entity.duringDraw;
    EXPECT_EQ(during.program, programOf("glsPaint"));
    EXPECT_EQ(during.bindings[0], handleOf("tGrey"));
    EXPECT_EQ(during.bindings[2], handleOf("tWhite"));
    // The unit bound last stays active, so 2 shows that unit 0 was bound before it. The opposite
    // order would leave 0.
    EXPECT_EQ(during.activeUnit, 2);
    // A uniform's value belongs to the program and outlives its unbinding, so it can still be read
    // after the draw.
    EXPECT_EQ(uniformOf("glsPaint", "tint"), (Floats{0, 1, 0, 1}));
    const auto frame = readPixels();
    saveScreenshot("MaterialGreenTriangle");
    // The pixel lies 5 right and 5 down from the triangle's corner. As 5 + 5 is less than 20, it
    // is well inside the slanted edge.
    EXPECT_EQ(frame.at(105, 55), video::test::GREEN);
    // Equal counts for the whole frame and for the 20 x 20 box at (100, 50) mean that no green was
    // drawn outside the box.
    EXPECT_EQ(frame.count(video::test::GREEN), frame.count(video::test::GREEN, 100, 50, 20, 20));

    const GLState after = readGLState();
    // Releasing the material unbinds the program but leaves its textures bound.
    EXPECT_EQ(after.program, 0);
    EXPECT_EQ(after.bindings[0], handleOf("tGrey"));
    EXPECT_EQ(after.bindings[2], handleOf("tWhite"));
}

// Each case renders the same green material under other switches, shader name or colour setting.
// What the material does not bind must still hold what the test put there: "glsPlain", the old
// tint, "tRed" or the earlier colour.
TEST_F(MaterialEntityTest, TheManagersSwitchesAndTheColourDecideWhatIsBound) {
    // These components are exact in binary, so the float arrays can be compared for equality.
    const Color before(0.25f, 0.5f, 0.75f, 1);
    const Color flat(1, 0, 0, 0.5f);
    struct Case {
        const char* name;
        bool shaderEnabled;
        bool textureEnabled;
        const char* shader;
        bool colorEnabled;
        // "glsPaint" or "glsPlain", the program the test binds first; "" for none.
        const char* programDuring;
        const char* programAfter;
        Floats tint;
        const char* unit0;
        const char* unit2;
        Color colorDuring;
        Color colorAfter;
    };
    // The test writes this tint into "glsPaint" before the render. Finding it afterwards means
    // that the material did not send its own uniforms.
    const Floats oldTint{1, 0, 1, 1};
    const Floats green{0, 1, 0, 1};
    // With the shader switch off or the name empty, "glsPlain" survives the release too, so a
    // material that bound no program unbinds none. With colour on, the colour afterwards is white,
    // not the one set before the draw.
    const std::vector<Case> cases = {
        {"all on, colour off", true, true, "glsPaint", false, "glsPaint", "", green, "tGrey", "tWhite",
         before, before},
        {"shader switch off", false, true, "glsPaint", false, "glsPlain", "glsPlain", oldTint, "tGrey",
         "tWhite", before, before},
        {"both switches off", false, false, "glsPaint", false, "glsPlain", "glsPlain", oldTint, "tRed",
         "tRed", before, before},
        {"colour on", true, true, "glsPaint", true, "glsPaint", "", green, "tGrey", "tWhite", flat,
         Color::White},
        {"no shader name", true, true, "", true, "glsPlain", "glsPlain", oldTint, "tGrey", "tWhite", flat,
         Color::White},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ProbedMeshEntity entity(Vector(100, 50, 0), "mshTriangle");
        paintGreen(entity);
        // Replaces the name set by paintGreen but keeps its uniforms, so the last case has a tint
        // and no program to send it to.
        entity.setShader(test.shader);
        entity.setColor(flat);
        entity.setColorEnabled(test.colorEnabled);
        // The old tint is written while "glsPaint" is bound. "glsPlain" is bound after it, so that
        // it is the program the entity finds.
        shader("glsPaint").bind();
        shader("glsPaint").setUniform("tint", Color(1, 0, 1, 1));
        shader("glsPlain").bind();
        bindTexture("tRed", 0);
        bindTexture("tRed", 2);
        glColor4f(before.getR(), before.getG(), before.getB(), before.getA());
        manager().setShaderEnabled(test.shaderEnabled);
        manager().setTextureEnabled(test.textureEnabled);

        entity.render();
        const GLState after = readGLState();
        // Restored ahead of the checks, because a failed ASSERT leaves the test body at once.
        manager().setShaderEnabled(true);
        manager().setTextureEnabled(true);

        ASSERT_TRUE(entity.duringDraw);
        const GLState& during = *entity.duringDraw;
        // An empty name stands for program 0, which is OpenGL's value for no program.
        const auto programNamed = [](const std::string& name) { return name.empty() ? 0 : programOf(name); };
        EXPECT_EQ(during.program, programNamed(test.programDuring));
        EXPECT_EQ(after.program, programNamed(test.programAfter));
        EXPECT_EQ(uniformOf("glsPaint", "tint"), test.tint);
        // One expectation serves both snapshots, since the release does not touch the texture
        // bindings.
        for (const GLState& state : {during, after}) {
            EXPECT_EQ(state.bindings[0], handleOf(test.unit0));
            EXPECT_EQ(state.bindings[2], handleOf(test.unit2));
        }
        EXPECT_EQ(during.color, floatsOf(test.colorDuring));
        EXPECT_EQ(after.color, floatsOf(test.colorAfter));
        // In three of the cases "glsPlain" is still bound at this point.
        video::Shader::unbind();
    }
}

TEST_F(MaterialEntityTest, TheManagerUpdatesEveryLiveEntityOnce) {
    // Without entities there is nothing to call.
    manager().updateShaders();
    manager().updateTextures();

    // Held by pointer so that it can be destroyed in the middle of the test while the second
    // entity lives on.
    auto first = std::make_unique<CountingMaterial>();
    CountingMaterial second;
    manager().updateShaders();
    EXPECT_EQ(first->shaderUpdates, 1);
    EXPECT_EQ(second.shaderUpdates, 1);
    EXPECT_EQ(first->textureUpdates, 0);
    EXPECT_EQ(second.textureUpdates, 0);
    manager().updateTextures();
    EXPECT_EQ(first->textureUpdates, 1);
    EXPECT_EQ(second.textureUpdates, 1);
    EXPECT_EQ(first->shaderUpdates, 1);

    // Destruction has to take the entity off the manager's list, or the next updates would call
    // into a destroyed object. The second entity's counters must go on from 1 to 2.
    first.reset();
    manager().updateShaders();
    manager().updateTextures();
    EXPECT_EQ(second.shaderUpdates, 2);
    EXPECT_EQ(second.textureUpdates, 2);
}

TEST_F(MaterialEntityTest, UniformsOfEveryKindKeepTheirLastValueUntilCleared) {
    // The output depends on all four uniforms, because a linker may drop an unused one and leave
    // it without a location.
    addShader("Kinds", "void main() { gl_Position = ftransform(); }\n",
              "uniform float strength;\n"
              "uniform ivec4 steps;\n"
              "uniform int unit;\n"
              "uniform vec4 tint;\n"
              "void main() {\n"
              "    gl_FragColor = tint * strength * float(steps.x + steps.y + steps.z + steps.w + unit);\n"
              "}\n");
    CountingMaterial entity;
    entity.setShader("glsKinds");
    entity.setUniform("strength", 0.25f);
    // Setting a name again replaces its value, so 0.5 must arrive and not 0.25. The other kinds
    // and the texture unit repeat the pattern.
    entity.setUniform("strength", 0.5f);
    entity.setUniform("steps", MaterialEntity::IntVector{9, 9, 9, 9});
    entity.setUniform("steps", MaterialEntity::IntVector{1, 2, 3, 4});
    entity.setUniform("unit", 3);
    entity.setUniform("unit", 7);
    entity.setUniform("tint", Color(1, 0, 0, 1));
    entity.setUniform("tint", Color(0, 0, 1, 1));
    entity.setTexture("tGrey", 0);
    entity.setTexture("tRed", 0);

    const video::Shader& kinds = shader("glsKinds");
    const auto floatOf = [&](const char* name) {
        GLfloat value = 0;
        glGetUniformfvARB(kinds.getProgram(), kinds.getUniformLocation(name), &value);
        return value;
    };
    // Four integers are reserved for either kind. The plain int fills just the first, which is why
    // "unit" is checked at index 0.
    const auto intsOf = [&](const char* name) {
        std::array<GLint, 4> values{};
        glGetUniformivARB(kinds.getProgram(), kinds.getUniformLocation(name), values.data());
        return values;
    };
    // Beginning and ending the material by hand applies it without drawing a mesh.
    entity.beginMaterial();
    EXPECT_EQ(readGLState().program, programOf("glsKinds"));
    EXPECT_EQ(readGLState().bindings[0], handleOf("tRed"));
    entity.endMaterial();
    EXPECT_EQ(floatOf("strength"), 0.5f);
    EXPECT_EQ(intsOf("steps"), (std::array<GLint, 4>{1, 2, 3, 4}));
    EXPECT_EQ(intsOf("unit")[0], 7);
    EXPECT_EQ(uniformOf("glsKinds", "tint"), (Floats{0, 0, 1, 1}));

    // Cleared, nothing is set: the program keeps what it had, the textures stay.
    shader("glsKinds").bind();
    // 2.0 differs from the 0.5 sent earlier, so a uniform that survived the clearing would
    // overwrite it and be noticed.
    shader("glsKinds").setUniform("strength", 2.0f);
    video::Shader::unbind();
    entity.clearUniforms();
    EXPECT_EQ(entity.getTexture(0), "tRed");
    // Covers the unit with another texture, so that finding "tRed" again proves a new bind by the
    // material.
    bindTexture("tGrey", 0);
    entity.beginMaterial();
    EXPECT_EQ(readGLState().bindings[0], handleOf("tRed"));
    entity.endMaterial();
    EXPECT_EQ(floatOf("strength"), 2.0f);
    // The test did not overwrite this one, so the program still holds the 7 from the first pass.
    EXPECT_EQ(intsOf("unit")[0], 7);

    // A unit without a texture gives an empty name and is not an error.
    EXPECT_EQ(entity.getTexture(5), "");
    entity.clearTextures();
    EXPECT_EQ(entity.getTexture(0), "");
}

// The setters accept unknown names. The lookup fails when the material begins, with the registry's
// own message.
TEST_F(MaterialEntityTest, AShaderOrTextureNameTheRegistryLacksIsItsError) {
    CountingMaterial entity;
    entity.setShader("glsNone");
    expectMissing([&] { entity.beginMaterial(); }, "glsNone");
    // A valid shader lets the material get past that lookup, so the missing texture is what fails
    // next.
    entity.setShader("glsPaint");
    entity.setTexture("tNone", 1);
    expectMissing([&] { entity.beginMaterial(); }, "tNone");
    // The failed begin has no matching end, so a program it had already bound would stay bound.
    video::Shader::unbind();
}

}  // namespace
}  // namespace nuvra::scene::test
