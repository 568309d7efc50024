/*
 * Tests Mesh against a live OpenGL context, from its bounds and generated tangents to the pixels
 * it draws. A mesh packs its arrays into one buffer object when it is built; the tests read that
 * buffer back, or draw the mesh and inspect the screen of 640 by 480 pixels. Meshes added to the
 * MeshManager are built again by its build() and have buffers again after a display mode reset.
 * The manager's bump mapping switch decides whether tangents go into the buffer, but it takes
 * effect there only at the next build, so the order of those two calls matters.
 */
#include <GL/glew.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Nuvra/Video/Mesh.h"
#include "Nuvra/Video/MeshManager.h"
#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/Shader.h"
#include "Nuvra/Video/Tests/Support/InstalledResourceTest.h"
#include "Nuvra/Video/Tests/Support/MeshDrawing.h"

namespace nuvra::video::test {
namespace {

using core::Singleton;
using core::Vector;
using ::testing::FloatNear;
using ::testing::Pointwise;
using veltrane::test::Pixel;
using veltrane::test::ScreenImage;

using Floats = std::vector<float>;
using Sets = Mesh::TextureCoordinateSets;

GLint getInteger(GLenum state) {
    GLint value = 0;
    glGetIntegerv(state, &value);
    return value;
}

// The whole buffer object as OpenGL holds it.
Floats bufferContents(GLuint buffer) {
    // The buffer has to be bound to be queried. Afterwards none is bound, and an earlier binding
    // is not restored.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    GLint size = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    Floats floats(static_cast<std::size_t>(size) / sizeof(float));
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, size, floats.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return floats;
}

// Both first and count are in floats, so callers divide byte offsets by 4. The range must lie
// inside the list.
Floats slice(const Floats& floats, std::size_t first, std::size_t count) {
    return Floats(floats.begin() + static_cast<long>(first),
                  floats.begin() + static_cast<long>(first + count));
}

bool isAttributeArrayEnabled(int location) {
    GLint enabled = 0;
    // A location of -1 would turn into a huge index, which OpenGL rejects without writing to
    // enabled, and the answer would be a misleading false. Callers make sure of the location
    // first.
    glGetVertexAttribiv(static_cast<GLuint>(location), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    return enabled != 0;
}

Floats repeated(const Floats& floats, int times) {
    Floats result;
    for (int time = 0; time < times; ++time) {
        result.insert(result.end(), floats.begin(), floats.end());
    }
    return result;
}

// The upper-left half of the screen's corner square of 100 pixels, facing the viewer.
const Floats TRIANGLE = {0, 0, 0, 100, 0, 0, 0, 100, 0};
// s grows along x and t along y, so with normals along z each vertex gets the tangent (1, 0, 0)
// with w = -1.
const Floats TRIANGLE_COORDINATES = {0, 0, 1, 0, 0, 1};
const Floats UP = repeated({0, 0, 1}, 3);

class MeshTest : public InstalledResourceTest {
protected:
    MeshManager& meshes() { return Singleton<MeshManager>::getInstance(); }

    ScreenImage drawn(Mesh& mesh) {
        drawInWhite(mesh);
        return readPixels();
    }

    // Paints each vertex's "tangent" input as a colour.
    std::string writeTangentShader() {
        // Tangent components run from -1 to 1 and colours from 0 to 1, so the shader halves them
        // and adds 0.5. The tangent (1, 0, 0) becomes (1, 0.5, 0.5), about 255, 128, 128 when read
        // back.
        writeFile("Data/Shaders/Tangent.gls", "VertexShader = Tangent.vert\nFragmentShader = Tangent.frag\n");
        writeFile("Data/Shaders/Tangent.vert",
                  "attribute vec4 tangent;\n"
                  "varying vec4 shade;\n"
                  "void main() {\n"
                  "    shade = vec4(tangent.xyz * 0.5 + 0.5, 1.0);\n"
                  "    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;\n"
                  "}\n");
        writeFile("Data/Shaders/Tangent.frag",
                  "varying vec4 shade;\nvoid main() { gl_FragColor = shade; }\n");
        return "../Data/Shaders/Tangent.gls";
    }
};

void expectVector(const Vector& actual, const Vector& expected) {
    // All four components count, so w has to match too.
    EXPECT_THAT(Floats(actual.getData(), actual.getData() + 4),
                Pointwise(FloatNear(1e-5f), Floats(expected.getData(), expected.getData() + 4)));
}

TEST_F(MeshTest, BoundsSpanTheVerticesAndTheSphereCentresOnTheBox) {
    struct Case {
        std::string name;
        Floats vertices;
        Vector minimum, maximum, center;
        float radius;
    };
    const float largest = std::numeric_limits<float>::max();
    EXPECT_EQ(largest, 3.4028235e38f);
    // In the second case the box measures 2 by 3 by 4, and the radius is half its diagonal: sqrt(1
    // + 2.25 + 4) = 2.69258. Without vertices the box stays inside out, its minimum above its
    // maximum, while the sphere is a point at the origin.
    const Case cases[] = {
        {"right triangle",
         {0, 0, 0, 2, 0, 0, 0, 2, 0},
         Vector(0, 0, 0),
         Vector(2, 2, 0),
         Vector(1, 1, 0),
         1.41421f},
        {"all at negative x",
         {-5, 1, 2, -3, 4, 2, -4, 1, 6},
         Vector(-5, 1, 2),
         Vector(-3, 4, 6),
         Vector(-4, 2.5f, 4),
         2.69258f},
        {"no vertices",
         {},
         Vector(largest, largest, largest),
         Vector(-largest, -largest, -largest),
         Vector(0, 0, 0),
         0},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        Mesh mesh("mshBounds", GL_TRIANGLES, each.vertices, {}, {});
        expectVector(mesh.getBoundingBox().getMinimum(), each.minimum);
        expectVector(mesh.getBoundingBox().getMaximum(), each.maximum);
        expectVector(mesh.getBoundingSphere().getCenter(), each.center);
        EXPECT_NEAR(mesh.getBoundingSphere().getRadius(), each.radius, 1e-5f);
    }

    // The empty mesh still has its buffer, of no bytes, and draws nothing.
    Mesh empty("mshEmpty", GL_TRIANGLES, {}, {}, {});
    EXPECT_NE(empty.getBuffer(), 0u);
    EXPECT_TRUE(bufferContents(empty.getBuffer()).empty());
    EXPECT_EQ(drawn(empty).count(BLACK), 640 * 480);
    // OpenGL calls do not report failure themselves, so this catches an error recorded by the
    // empty read-back or the empty draw.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A new vertex list moves the bounds only when asked to.
    Mesh mesh("mshMoved", GL_TRIANGLES, {0, 0, 0, 2, 0, 0, 0, 2, 0}, {}, {});
    mesh.setVertices({10, 10, 10, 12, 10, 10});
    expectVector(mesh.getBoundingBox().getMaximum(), Vector(2, 2, 0));
    mesh.computeBounds();
    expectVector(mesh.getBoundingBox().getMaximum(), Vector(12, 10, 10));
}

// Two triangles of a 100-pixel square, s growing along x.
const Floats SQUARE = {0, 0, 0, 100, 0, 0, 100, 100, 0, 0, 0, 0, 100, 100, 0, 0, 100, 0};
const Floats SQUARE_COORDINATES = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
const Floats SQUARE_NORMALS = repeated({0, 0, 1}, 6);
const Floats SQUARE_TANGENTS = repeated({1, 0, 0, -1}, 6);

TEST_F(MeshTest, TheBufferHoldsTheArraysBlockAfterBlockAndTangentsOnlyWhileBumpMappingIsOn) {
    // The mesh goes to the manager, so that its build() reaches it below. The test keeps the
    // pointer for looking only and does not delete it.
    auto* mesh =
        new Mesh("mshSquare", GL_TRIANGLES, SQUARE, Sets{SQUARE_COORDINATES}, SQUARE_NORMALS, {}, {});
    meshes().add("mshSquare", mesh);
    EXPECT_THAT(mesh->getTangents(), Pointwise(FloatNear(1e-6f), SQUARE_TANGENTS));
    Floats buffer = bufferContents(mesh->getBuffer());
    // Bytes: positions 0 to 72, normals to 144, set 0 to 192, tangents to 288.
    ASSERT_EQ(buffer.size() * sizeof(float), 288u);
    // Six vertices need 6 * 3 * 4 = 72 bytes for positions and as many for normals, 6 * 2 * 4 = 48
    // for set 0 and 6 * 4 * 4 = 96 for tangents.
    EXPECT_EQ(slice(buffer, 0, 18), SQUARE);
    EXPECT_EQ(slice(buffer, 72 / 4, 18), SQUARE_NORMALS);
    EXPECT_EQ(slice(buffer, 144 / 4, 12), SQUARE_COORDINATES);
    EXPECT_EQ(slice(buffer, 192 / 4, 24), mesh->getTangents());

    meshes().setBumpMapping(false);
    meshes().build();
    // The buffer name is asked for again, since a build may have replaced the buffer.
    buffer = bufferContents(mesh->getBuffer());
    EXPECT_EQ(buffer.size() * sizeof(float), 192u);
    EXPECT_EQ(slice(buffer, 144 / 4, 12), SQUARE_COORDINATES);
    // Kept for when bump mapping comes back.
    EXPECT_EQ(mesh->getTangents().size(), 24u);

    // Only triangle lists with normals and set 0 get tangents.
    Mesh quads("mshQuads", GL_QUADS, slice(SQUARE, 0, 12), Sets{slice(SQUARE_COORDINATES, 0, 8)},
               slice(SQUARE_NORMALS, 0, 12), {}, {});
    EXPECT_TRUE(quads.getTangents().empty());
    Mesh bare("mshBare", GL_TRIANGLES, TRIANGLE, Floats(), UP);
    // A plain float list is taken as set 0 even when it is empty, so there is one set with nothing
    // in it.
    ASSERT_EQ(bare.getTextureCoordinates().size(), 1u);
    EXPECT_TRUE(bare.getTextureCoordinates()[0].empty());
    EXPECT_TRUE(bare.getTangents().empty());
    bare.bind();
    // An empty set must leave its array off, or drawing would fetch coordinates that the buffer
    // does not hold.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));
    bare.unbind();

    // A rebuilt buffer is a new one with the same bytes; destroying twice is harmless.
    const Floats before = bufferContents(bare.getBuffer());
    bare.destroy();
    bare.destroy();
    // OpenGL never hands out the buffer name 0, so it can stand for having no buffer.
    EXPECT_EQ(bare.getBuffer(), 0u);
    bare.build();
    EXPECT_NE(bare.getBuffer(), 0u);
    EXPECT_EQ(bufferContents(bare.getBuffer()), before);
}

TEST_F(MeshTest, OnlyTheTangentTravelsAsANamedAttributeAndOnlyWhileBumpMappingIsOn) {
    auto* mesh = new Mesh("mshTangent", GL_TRIANGLES, TRIANGLE, TRIANGLE_COORDINATES, UP);
    meshes().add("mshTangent", mesh);
    EXPECT_THAT(mesh->getTangents(), Pointwise(FloatNear(1e-6f), repeated({1, 0, 0, -1}, 3)));
    Shader shader("glsTangent", writeTangentShader());
    // The location lookup takes no program and so depends on the bound one. The mesh also feeds
    // its tangent only while a program is bound, so the shader has to come before the mesh.
    shader.bind();
    const int location = Shader::getAttributeLocation("tangent");
    // With -1 the checks below would ask about an attribute that does not exist, so the test stops
    // here.
    ASSERT_NE(location, -1);
    mesh->bind();
    EXPECT_TRUE(isAttributeArrayEnabled(location));
    mesh->unbind();
    EXPECT_FALSE(isAttributeArrayEnabled(location));

    const Pixel painted = drawn(*mesh).at(10, 10);
    // A tolerance of 1 is needed because 0.5 * 255 = 127.5 may be rounded either way.
    EXPECT_NEAR(painted.red, 255, 1);
    EXPECT_NEAR(painted.green, 128, 1);
    EXPECT_NEAR(painted.blue, 128, 1);
    saveScreenshot("MeshTangentAsColour");
    // The slanted edge runs along x + y = 100: (10, 10) lies inside with a sum of 20, (90, 90)
    // outside with 180.
    EXPECT_EQ(readPixels().at(90, 90), BLACK);

    // Without a program there is no input to feed: the attribute stays off.
    Shader::unbind();
    mesh->bind();
    EXPECT_FALSE(isAttributeArrayEnabled(location));
    mesh->unbind();

    // Without bump mapping the program reads the attribute's current value.
    meshes().setBumpMapping(false);
    meshes().build();
    shader.bind();
    // The current value (0, 0, 0) is painted as mid grey, whereas a tangent from the buffer would
    // give red 255. The red channel thus shows which source the program read.
    glVertexAttrib4f(static_cast<GLuint>(location), 0, 0, 0, 1);
    mesh->bind();
    EXPECT_FALSE(isAttributeArrayEnabled(location));
    mesh->unbind();
    const Pixel unfed = drawn(*mesh).at(10, 10);
    EXPECT_NEAR(unfed.red, 128, 1);
    EXPECT_NEAR(unfed.green, 128, 1);
    Shader::unbind();

    // Switched on again without a rebuild, the buffer still has no tangent
    // block, so nothing is pointed past its end.
    meshes().setBumpMapping(true);
    shader.bind();
    mesh->bind();
    EXPECT_FALSE(isAttributeArrayEnabled(location));
    mesh->unbind();
    Shader::unbind();
}

TEST_F(MeshTest, ArraysThatDoNotDescribeEveryVertexAreDroppedAndIndicesPastTheVerticesDrawNothing) {
    Mesh shortNormals("mshShortNormals", GL_TRIANGLES, TRIANGLE, TRIANGLE_COORDINATES, {0, 0, 1, 0, 0, 1});
    EXPECT_EQ(
        countLogLines(": Warning: Mesh \"mshShortNormals\" drops its normals: 6 floats for 3 vertices."), 1);
    EXPECT_TRUE(shortNormals.getNormals().empty());
    // Tangents are computed from the normals, so they go as well. What remains is 3 * 3 * 4 = 36
    // bytes of positions and 3 * 2 * 4 = 24 of texture coordinates.
    EXPECT_TRUE(shortNormals.getTangents().empty());
    EXPECT_EQ(bufferContents(shortNormals.getBuffer()).size() * sizeof(float), 36u + 24u);

    // A short set is emptied in its place, so the next set stays on its unit.
    const Floats second = {1, 1, 1, 1, 1, 1};
    Mesh shortSet("mshShortSet", GL_TRIANGLES, TRIANGLE, Sets{{0, 0, 1, 0}, second}, UP, {}, {});
    EXPECT_EQ(countLogLines("Mesh \"mshShortSet\" drops its texture coordinates 0: 4 floats for 3 vertices."),
              1);
    ASSERT_EQ(shortSet.getTextureCoordinates().size(), 2u);
    EXPECT_TRUE(shortSet.getTextureCoordinates()[0].empty());
    EXPECT_EQ(shortSet.getTextureCoordinates()[1], second);
    // Tangents come from set 0 alone; the complete second set does not stand in for it.
    EXPECT_TRUE(shortSet.getTangents().empty());
    // Nine floats of positions and nine of normals come first. The emptied set takes no room, so
    // the second set starts at float 18.
    EXPECT_EQ(slice(bufferContents(shortSet.getBuffer()), 18, 6), second);

    // Arrays set later are checked when the mesh is built again.
    shortSet.setNormals({0, 0, 1});
    shortSet.build();
    EXPECT_EQ(countLogLines("Mesh \"mshShortSet\" drops its normals: 3 floats for 3 vertices."), 1);
    EXPECT_TRUE(shortSet.getNormals().empty());

    const Floats corners = {200, 200, 0, 250, 200, 0, 250, 250, 0, 200, 250, 0};
    Mesh pastTheEnd("mshPastTheEnd", GL_TRIANGLES, corners, Sets(), {}, {}, {0, 1, 2, 0, 2, 7});
    EXPECT_EQ(
        countLogLines(": Warning: Mesh \"mshPastTheEnd\" draws nothing: index 7 lies beyond its 4 vertices."),
        1);
    // One bad index silences the whole mesh, even though its first triangle, 0, 1, 2, is valid.
    EXPECT_EQ(drawn(pastTheEnd).count(BLACK), 640 * 480);
    // Mended, it draws at once: the list is checked as it is set.
    pastTheEnd.setIndices({0, 1, 2, 0, 2, 3});
    // The square is 50 by 50 pixels, and the two triangles meet along the diagonal without a gap.
    // No build() is needed in between.
    EXPECT_EQ(drawn(pastTheEnd).count(WHITE), 2500);
}

TEST_F(MeshTest, MeshesDrawTheSamePixelsFromTheirRebuiltBuffersAfterAModeChange) {
    auto* triangle = new Mesh("mshTriangle", GL_TRIANGLES, TRIANGLE, {}, {});
    meshes().add("mshTriangle", triangle);
    auto* square = new Mesh("mshSquare", GL_TRIANGLES, {200, 200, 0, 250, 200, 0, 250, 250, 0, 200, 250, 0},
                            Sets(), {}, {}, {0, 1, 2, 0, 2, 3});
    meshes().add("mshSquare", square);

    const ScreenImage triangleBefore = drawn(*triangle);
    EXPECT_EQ(triangleBefore.at(10, 10), WHITE);
    EXPECT_EQ(triangleBefore.at(90, 90), BLACK);
    saveScreenshot("MeshTriangle");
    const ScreenImage squareBefore = drawn(*square);
    EXPECT_EQ(squareBefore.count(WHITE, 200, 200, 50, 50), 2500);
    // The count inside the square equals the count on the whole screen, so no pixel was painted
    // outside it.
    EXPECT_EQ(squareBefore.count(WHITE), 2500);

    display().resetMode();
    // The names are only compared with 0, not with the earlier ones, because OpenGL may give a new
    // buffer the same number.
    EXPECT_NE(triangle->getBuffer(), 0u);
    EXPECT_NE(square->getBuffer(), 0u);
    const ScreenImage triangleAfter = drawn(*triangle);
    const ScreenImage squareAfter = drawn(*square);
    long differences = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            // Each comparison adds 0 or 1, so a mismatch shows up as one total instead of up to
            // 614400 separate failures.
            differences += triangleBefore.at(x, y) != triangleAfter.at(x, y);
            differences += squareBefore.at(x, y) != squareAfter.at(x, y);
        }
    }
    EXPECT_EQ(differences, 0);
    EXPECT_EQ(countLogLines("Warning"), 0);

    // The client unit of the last set is selected while bound, unit 0 after.
    Mesh layered("mshLayered", GL_TRIANGLES, TRIANGLE, Sets{TRIANGLE_COORDINATES, TRIANGLE_COORDINATES}, {},
                 {}, {});
    // Unit 3 is used by neither set, so the units found below must have been selected by bind()
    // and unbind() and cannot be left over.
    Singleton<Renderer>::getInstance().setClientActiveTexture(3);
    layered.bind();
    EXPECT_EQ(getInteger(GL_CLIENT_ACTIVE_TEXTURE), GL_TEXTURE1);
    // This state belongs to the selected client unit: the question concerns unit 1 here and unit 0
    // after unbind().
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    layered.unbind();
    EXPECT_EQ(getInteger(GL_CLIENT_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    // With a buffer still bound, later code passing plain memory pointers would have them read as
    // offsets into it.
    EXPECT_EQ(getInteger(GL_ARRAY_BUFFER_BINDING), 0);
}

}  // namespace
}  // namespace nuvra::video::test
