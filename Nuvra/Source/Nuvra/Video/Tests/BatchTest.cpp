/*
 * Checks that a Batch merges several placed copies of a mesh into one set of vertex arrays, and
 * that both ways of drawing them work. Some tests turn the batch into a registered mesh with
 * createMesh() and compare its arrays or its pixels; the last one binds and draws the batch itself
 * through a small shader written for the purpose. Positions are window pixels under the screen
 * projection, so a placement can be looked up directly in the frame read back. GL/glew.h comes
 * first because it has to precede other OpenGL headers.
 */
#include <GL/glew.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Nuvra/Core/Geometry.h"
#include "Nuvra/Video/Batch.h"
#include "Nuvra/Video/Mesh.h"
#include "Nuvra/Video/MeshManager.h"
#include "Nuvra/Video/Shader.h"
#include "Nuvra/Video/Tests/Support/InstalledResourceTest.h"
#include "Nuvra/Video/Tests/Support/MeshDrawing.h"

namespace nuvra::video::test {
namespace {

using core::getRotationMatrix;
using core::getTranslationMatrix;
using core::Singleton;
using core::Vector;
using ::testing::EndsWith;
using ::testing::FloatNear;
using ::testing::Pointwise;
using veltrane::test::ScreenImage;

using Floats = std::vector<float>;

// Three vertices: three floats each for positions and normals, two for texture coordinates. The
// normals all differ, so a mix-up in their order would show.
const Floats UNIT_TRIANGLE = {0, 0, 0, 1, 0, 0, 0, 1, 0};
const Floats COORDINATES = {0, 0, 1, 0, 0, 1};
const Floats NORMALS = {0, 0, 1, 0, 1, 0, 1, 0, 0};
// Its right angle at the origin, 40 pixels each way.
const Floats FIELD_TRIANGLE = {0, 0, 0, 40, 0, 0, 0, 40, 0};

// What a batch must hold of an array it copies unchanged after the same mesh was added two times.
Floats twice(const Floats& floats) {
    Floats result = floats;
    result.insert(result.end(), floats.begin(), floats.end());
    return result;
}

// The triangle placed at (100, 100) and at (200, 100).
Batch placedTwice(const Mesh& triangle) {
    Batch batch(GL_TRIANGLES, 3);
    batch.add(triangle, getTranslationMatrix(Vector(100, 100, 0)));
    batch.add(triangle, getTranslationMatrix(Vector(200, 100, 0)));
    return batch;
}

// Adds mesh lookup, pixel checks and a shader of its own to the installed resources that the base
// fixture provides.
class BatchTest : public InstalledResourceTest {
protected:
    MeshManager& meshes() { return Singleton<MeshManager>::getInstance(); }

    // The frame of a registered mesh in white under the screen projection.
    ScreenImage drawn(const std::string& name) {
        drawInWhite(meshes().get(name));
        return readPixels();
    }

    // Paints white wherever its "position" input puts a vertex.
    std::string writePositionShader() {
        // The ".gls" file names its two stages by bare file name. The path returned for loading
        // starts one level up, unlike the paths given to writeFile().
        writeFile("Data/Shaders/Position.gls",
                  "VertexShader = Position.vert\nFragmentShader = Position.frag\n");
        // The input has to be called "position", the name that Batch::bind() looks up. Using the
        // built-in matrix keeps the display's projection in force, so vertices stay in window
        // pixels.
        writeFile("Data/Shaders/Position.vert",
                  "attribute vec4 position;\n"
                  "void main() { gl_Position = gl_ModelViewProjectionMatrix * position; }\n");
        writeFile("Data/Shaders/Position.frag", "void main() { gl_FragColor = vec4(1.0); }\n");
        return "../Data/Shaders/Position.gls";
    }
};

TEST_F(BatchTest, AddAppendsPlacedPositionsAndTheMeshsCoordinatesAndNormalsAsTheyAre) {
    Mesh triangle("mshTriangle", GL_TRIANGLES, UNIT_TRIANGLE, COORDINATES, NORMALS);
    Batch batch(GL_TRIANGLES, 3);
    batch.add(triangle, getTranslationMatrix(Vector(10, 0, 5)));
    batch.add(triangle, getTranslationMatrix(Vector(0, 20, 0)));
    batch.createMesh("mshMerged", GL_TRIANGLES);
    const Mesh& merged = meshes().get("mshMerged");
    // The first nine floats are the copy moved by (10, 0, 5), so its corner (1, 0, 0) becomes (11,
    // 0, 5); the second copy follows directly.
    EXPECT_EQ(merged.getVertices(), (Floats{10, 0, 5, 11, 0, 5, 10, 1, 5, 0, 20, 0, 1, 20, 0, 0, 21, 0}));
    ASSERT_EQ(merged.getTextureCoordinates().size(), 1u);
    EXPECT_EQ(merged.getTextureCoordinates()[0], twice(COORDINATES));
    EXPECT_EQ(merged.getNormals(), twice(NORMALS));
    // Four floats for each of the 6 vertices. No tangents were passed in, so they are worked out
    // on the way.
    EXPECT_EQ(merged.getTangents().size(), 24u);

    // A rotation turns the positions only; indices and further sets stay behind.
    Mesh indexed("mshIndexed", GL_TRIANGLES, UNIT_TRIANGLE,
                 Mesh::TextureCoordinateSets{COORDINATES, {1, 1, 1, 1, 1, 1}}, NORMALS, {}, {0, 1, 2});
    Batch turned(GL_TRIANGLES, 3);
    turned.add(indexed, getRotationMatrix(Vector(90, 0, 0)));
    turned.createMesh("mshTurned", GL_TRIANGLES);
    const Mesh& rotated = meshes().get("mshTurned");
    // 90 degrees about x takes (0, 1, 0) to (0, 0, 1). The comparison allows a small error because
    // the cosine of 90 degrees does not come out as exactly 0 in floats.
    EXPECT_THAT(rotated.getVertices(), Pointwise(FloatNear(1e-6f), Floats{0, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(rotated.getNormals(), NORMALS);
    EXPECT_EQ(rotated.getTextureCoordinates(), Mesh::TextureCoordinateSets{COORDINATES});
    // Only vertex arrays are merged, so the merged mesh draws its vertices in the order they were
    // added.
    EXPECT_TRUE(rotated.getIndices().empty());

    // A mesh without texture coordinates adds none.
    Batch plain(GL_TRIANGLES, 3);
    plain.add(Mesh("mshPlain", GL_TRIANGLES, UNIT_TRIANGLE, Mesh::TextureCoordinateSets(), {}, {}, {}),
              core::Matrix());
    plain.createMesh("mshPlainCopy", GL_TRIANGLES);
    // The merged mesh still has one texture coordinate set, but an empty one, which is not the
    // same as having no set.
    EXPECT_EQ(meshes().get("mshPlainCopy").getTextureCoordinates(), Mesh::TextureCoordinateSets{Floats()});
    EXPECT_EQ(countLogLines("Warning"), 0);
}

TEST_F(BatchTest, ItsMeshDrawsEveryPlacementWithOneCallAndReplacesTheMeshOfItsName) {
    Mesh triangle("mshTriangle", GL_TRIANGLES, FIELD_TRIANGLE, COORDINATES, NORMALS);
    Batch batch = placedTwice(triangle);
    batch.createMesh("mshField", GL_TRIANGLES);
    // Kept only to compare addresses: the second createMesh() deletes this mesh, so the pointer
    // must not be followed after that.
    const Mesh* first = &meshes().get("mshField");
    ScreenImage frame = drawn("mshField");
    // The triangle covers the points whose offsets from its corner add up to less than 40. (105,
    // 105) has 5 + 5 and lies inside; x 150 is past the first triangle's end at 140 and short of
    // the second's start at 200.
    EXPECT_EQ(frame.at(105, 105), WHITE);
    EXPECT_EQ(frame.at(205, 105), WHITE);
    EXPECT_EQ(frame.at(150, 105), BLACK);
    saveScreenshot("BatchField");

    // The first mesh is deleted; the batch still has its arrays.
    batch.add(triangle, getTranslationMatrix(Vector(300, 100, 0)));
    batch.createMesh("mshField", GL_TRIANGLES);
    const Mesh& second = meshes().get("mshField");
    // The addresses are sure to differ only if the new mesh is made while the old one still
    // exists; freeing the old one first could hand out the same memory again.
    EXPECT_NE(&second, first);
    // Three placements of 3 vertices with 3 floats each.
    EXPECT_EQ(second.getVertices().size(), 27u);
    EXPECT_TRUE(second.getIndices().empty());
    frame = drawn("mshField");
    EXPECT_EQ(frame.at(105, 105), WHITE);
    EXPECT_EQ(frame.at(305, 105), WHITE);
}

TEST_F(BatchTest, DrawnDirectlyItFeedsThePositionInputOfTheBoundShader) {
    // An empty batch has nothing to feed, so bind() must not ask for the "position" input: no
    // shader is bound here, and the filled batch below fails for just that reason.
    Batch empty(GL_TRIANGLES, 3);
    EXPECT_EQ(failureOf([&] { empty.bind(); }), "");
    display().clear();
    empty.draw();
    EXPECT_EQ(failureOf([&] { empty.unbind(); }), "");
    EXPECT_EQ(readPixels().count(BLACK), 640 * 480);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    Mesh triangle("mshTriangle", GL_TRIANGLES, FIELD_TRIANGLE, COORDINATES, NORMALS);
    Batch batch = placedTwice(triangle);
    EXPECT_THAT(failureOf([&] { batch.bind(); }),
                EndsWith(": Error: Invalid vertex attribute \"position\"."));

    Shader shader("glsPosition", writePositionShader());
    // The shader goes first, because batch.bind() looks up the input in whatever shader is bound
    // at that moment.
    shader.bind();
    display().clear();
    batch.bind();
    batch.draw();
    batch.unbind();
    Shader::unbind();
    const ScreenImage frame = readPixels();
    // Both triangles, so all 18 floats as 6 vertices.
    EXPECT_EQ(frame.at(105, 105), WHITE);
    EXPECT_EQ(frame.at(205, 105), WHITE);
    EXPECT_EQ(frame.at(150, 105), BLACK);
    EXPECT_EQ(frame.count(WHITE, 100, 100, 40, 40), frame.count(WHITE, 200, 100, 40, 40));
    // Together with the line above, this rules out white pixels outside the two squares of 40 by
    // 40.
    EXPECT_EQ(frame.count(WHITE), 2 * frame.count(WHITE, 100, 100, 40, 40));
}

}  // namespace
}  // namespace nuvra::video::test
