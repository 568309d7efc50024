/*
 * Draws a mesh entity in a real OpenGL window and checks the pixels it leaves, the GL state around
 * the draw, its radius and part matrices, and its answer to an unknown mesh name. The drawing
 * tests set up the same green triangle, clear the display, render and read the result back. The
 * state seen during the draw is optional, so an empty one shows that the mesh was not drawn.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>

#include "Nuvra/Core/Color.h"
#include "Nuvra/Core/Matrix.h"
#include "Nuvra/Scene/MeshEntity.h"
#include "Nuvra/Scene/Tests/EntityWindowTest.h"
#include "Nuvra/Video/Shader.h"

namespace nuvra::scene::test {
namespace {

using core::Color;
using core::Matrix;
using core::Vector;
using video::test::BLACK;
using video::test::GREEN;

class MeshEntityTest : public EntityWindowTest {
protected:
    // The test triangle at (100, 50) stretched twice along x and y, painted green.
    static void placeGreen(MeshEntity& entity) {
        entity.setScale(Vector(2, 2, 1));
        entity.setShader("glsPaint");
        entity.setUniform("base", 0);
        entity.setUniform("tint", Color(0, 1, 0, 1));
        entity.setTexture("tWhite", 0);
    }
};

TEST_F(MeshEntityTest, TheMeshIsDrawnAtThePlacementUnderTheScreenProjection) {
    ProbedMeshEntity entity(Vector(100, 50, 0), "mshTriangle");
    placeGreen(entity);
    const GLState before = readGLState();
    display().clear();
    entity.render();
    const auto frame = readPixels();
    saveScreenshot("MeshEntityScaledTriangle");
    // The doubled triangle spans 40 x 40 from its right angle at (100, 50). (130, 55) lies past
    // the unscaled width of 20 but its offsets 30 + 5 stay under 40, so it is inside; (135, 85)
    // has 35 + 35 and falls beyond the slanted side.
    EXPECT_EQ(frame.at(110, 55), GREEN);
    EXPECT_EQ(frame.at(130, 55), GREEN);
    EXPECT_EQ(frame.at(135, 85), BLACK);
    EXPECT_EQ(frame.at(95, 55), BLACK);
    EXPECT_EQ(frame.count(GREEN), frame.count(GREEN, 100, 50, 40, 40));
    // Fatal, because the next line dereferences the optional.
    ASSERT_TRUE(entity.duringDraw);
    EXPECT_EQ(entity.duringDraw->modelViewDepth, before.modelViewDepth);
    EXPECT_EQ(readGLState().modelViewDepth, before.modelViewDepth);
}

TEST_F(MeshEntityTest, WithDrawingOffNothingIsBoundOrDrawn) {
    ProbedMeshEntity entity(Vector(100, 50, 0), "mshTriangle");
    placeGreen(entity);
    entity.setDrawEnabled(false);
    EXPECT_FALSE(entity.isDrawEnabled());
    // With no program bound and a matrix level pushed, a stray bind or an unbalanced push or pop
    // inside render shows up in the comparison.
    video::Shader::unbind();
    glPushMatrix();
    const GLState before = readGLState();
    display().clear();
    entity.render();
    const GLState after = readGLState();
    glPopMatrix();
    EXPECT_FALSE(entity.duringDraw);
    EXPECT_EQ(readPixels().count(BLACK), 1024L * 768);
    EXPECT_EQ(after.modelViewDepth, before.modelViewDepth);
    EXPECT_EQ(after.program, before.program);
    EXPECT_EQ(after.bindings, before.bindings);
}

TEST_F(MeshEntityTest, ItsRadiusIsTheMeshSpheresAndItsOnlyPartIsTheMesh) {
    MeshEntity entity(Vector(100, 50, 0), "mshTriangle");
    // The box's centre (10, 10, 0) to either far corner.
    const float radius = std::sqrt(200.0f);
    EXPECT_FLOAT_EQ(entity.getBoundingRadius(), radius);
    entity.setScale(Vector(2, 2, 1));
    // The scale leaves this radius alone, unlike a model entity's, which grows with it.
    EXPECT_FLOAT_EQ(entity.getBoundingRadius(), radius);

    expectMatrix(elementsOf(entity.getPartTransformation("mshTriangle")),
                 elementsOf(entity.getTransformation()));
    EXPECT_EQ(entity.getPartTransformation("mshTriangle")[0], 2);
    EXPECT_EQ(entity.getPartTransformation("mshTriangle")[12], 100);
    // A name that is not the mesh's gives the identity, not an error.
    expectMatrix(elementsOf(entity.getPartTransformation("")), IDENTITY);
    expectMatrix(elementsOf(entity.getPartTransformation("mshOther")), IDENTITY);
}

TEST_F(MeshEntityTest, AMeshNameTheRegistryLacksIsItsErrorAndTheMatrixStackStays) {
    MeshEntity entity(Vector(100, 50, 0), "mshTriangle");
    // The unknown name is accepted here; the lookup fails later, in render and in
    // getBoundingRadius.
    entity.setMeshName("mshNone");
    EXPECT_EQ(entity.getMeshName(), "mshNone");
    const GLint depth = readGLState().modelViewDepth;
    expectMissing([&] { entity.render(); }, "mshNone");
    EXPECT_EQ(readGLState().modelViewDepth, depth);
    expectMissing([&] { entity.getBoundingRadius(); }, "mshNone");
}

}  // namespace
}  // namespace nuvra::scene::test
