#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Nuvra/Video/Mesh.h"
#include "Nuvra/Video/Model.h"
#include "Nuvra/Video/ModelManager.h"
#include "Nuvra/Video/Tests/Support/MeshDrawing.h"
#include "Nuvra/Video/Tests/Support/ModelFileTest.h"

namespace nuvra::video::test {
namespace {

using core::Matrix;
using core::Singleton;
using ::testing::EndsWith;
using ::testing::FloatNear;
using ::testing::Pointwise;

using Floats = std::vector<float>;

// The part "Hull" is the upper-left half of the screen's corner square of 100
// pixels, turned a quarter about z and moved to (1, 2, 3) by its origin; the
// part "Turret" has no face.
const std::string SHIP =
    "// A hull and a turret\n"
    "[Origins]\n"
    "Hull = 1 2 3 0 0 0.7071068 0.7071068 0 0 0\n"
    "[Hull]\n"
    "Vertex0 = 0 0 0\n"
    "Vertex1 = 100 0 0\n"
    "Vertex2 = 0 100 0\n"
    "TextureCoordinate0 = 0 0\n"
    "TextureCoordinate1 = 1 0.25\n"
    "TextureCoordinate2 = 0 1\n"
    "Normal0 = 0 0 1\n"
    "Face0 = 0/0/0 1/1/0 2/2/0\n"
    "[Turret]\n"
    "Vertex0 = 5 5 5\n"
    "Normal0 = 0 0 1\n";

class ModelTest : public ModelFileTest {
protected:
    static bool isRegistered(const std::string& mesh) { return meshes().find(mesh) != nullptr; }

    // The frame names exactly these meshes, each with the identity.
    static void expectRestFrame(const FrameMap& frame, const std::vector<std::string>& names) {
        std::vector<std::string> named;
        for (const auto& [mesh, matrix] : frame) {
            named.push_back(mesh);
            EXPECT_EQ(elementsOf(matrix), elementsOf(Matrix())) << mesh;
        }
        EXPECT_EQ(named, names);
    }
};

void expectFloats(const Floats& actual, const Floats& expected) {
    EXPECT_THAT(actual, Pointwise(FloatNear(1e-6f), expected));
}

TEST_F(ModelTest, EachPartWithFacesBecomesAMeshPlacedByItsOriginWithTheIdentityInTheRestFrame) {
    const Model model("mdlShip", write("Ship.mdl", SHIP));

    ASSERT_TRUE(isRegistered("mshHull"));
    EXPECT_FALSE(isRegistered("mshTurret"));
    Mesh& hull = meshes().get("mshHull");
    EXPECT_EQ(hull.getMode(), static_cast<GLenum>(GL_TRIANGLES));
    expectFloats(hull.getVertices(), {0, 0, 0, 100, 0, 0, 0, 100, 0});
    ASSERT_EQ(hull.getTextureCoordinates().size(), 1u);
    // v counts from the bottom in the file.
    expectFloats(hull.getTextureCoordinates()[0], {0, 1, 1, 0.75f, 0, 0});
    expectFloats(hull.getNormals(), {0, 0, 1, 0, 0, 1, 0, 0, 1});
    // A quarter turn about z, then the move to (1, 2, 3).
    expectFloats(elementsOf(hull.getTransformation()), {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1});
    expectRestFrame(model.getMeshes(), {"mshHull"});
    EXPECT_EQ(countLogLines(": Warning: "), 0);

    // The positions are drawn as written: the transformation is the animations' rest pose.
    drawInWhite(hull);
    const veltrane::test::ScreenImage frame = readPixels();
    EXPECT_EQ(frame.at(10, 10), WHITE);
    EXPECT_EQ(frame.at(90, 90), BLACK);
    saveScreenshot("ModelHull");
}

TEST_F(ModelTest, EntriesCountInFileOrderAndALaterPartOfTheSameNameReplacesTheMesh) {
    const Model loose("mdlLoose", write("Loose.mdl",
                                        "Vertex0 = 0 0 0\n"
                                        "Vertex = 9 9 9\n"
                                        "12 = 9 9 9\n"
                                        "Vertex99 = 10 0 0\n"
                                        "Vertex7 = 0 10 0\n"
                                        "TextureCoordinate0 = 0.5 0.5\n"
                                        "TextureCoordinate5 = 0.25 0.25\n"
                                        "Normal3 = 0 0 1\n"
                                        "Face0 = 0/0 1/0/0 /2/1/\n"
                                        "[Origins]\n"
                                        "Unused = 7 7 7 0 0 0 1\n"
                                        "[Slashes]\n"
                                        "Vertex0 = 0 0 0\nVertex1 = 1 0 0\nVertex2 = 0 1 0\n"
                                        "TextureCoordinate0 = 0 0\nTextureCoordinate1 = 1 1\n"
                                        "Face0 = 0/0 1/0 2//1\n"));
    // Entries before the first section make the part with the empty name.
    expectRestFrame(loose.getMeshes(), {"msh", "mshSlashes"});
    Mesh& mesh = meshes().get("msh");
    expectFloats(mesh.getVertices(), {0, 0, 0, 10, 0, 0, 0, 10, 0});
    // A corner's fields are its pieces between slashes: "/2/1/" is position 2
    // with texture coordinate 1 and no normal.
    expectFloats(mesh.getTextureCoordinates()[0], {0.5f, 0.5f, 0.5f, 0.5f, 0.25f, 0.75f});
    // One corner of three carried a normal: the mesh drops the short array.
    EXPECT_TRUE(mesh.getNormals().empty());
    EXPECT_EQ(countLogLines("Mesh \"msh\" drops its normals: 3 floats for 3 vertices."), 1);
    // Two slashes start a comment, also in a face: "2//1" is position 2 alone.
    expectFloats(meshes().get("mshSlashes").getVertices(), {0, 0, 0, 1, 0, 0, 0, 1, 0});
    EXPECT_EQ(countLogLines("Mesh \"mshSlashes\" drops its texture coordinates 0: 4 floats for 3 vertices."),
              1);

    const Model first("mdlFirst", write("First.mdl", SHIP));
    const Mesh* firstHull = &meshes().get("mshHull");
    // No "Origins" entry for this part: its transformation is the identity.
    const Model second("mdlSecond", write("Second.mdl",
                                          "[Hull]\n"
                                          "Vertex0 = 0 0 0\nVertex1 = 50 0 0\nVertex2 = 0 50 0\n"
                                          "Face0 = 0 1 2\n"));
    Mesh& secondHull = meshes().get("mshHull");
    EXPECT_NE(&secondHull, firstHull);
    expectFloats(secondHull.getVertices(), {0, 0, 0, 50, 0, 0, 0, 50, 0});
    EXPECT_EQ(secondHull.getTransformation()[12], 0);
    expectRestFrame(first.getMeshes(), {"mshHull"});
    expectRestFrame(second.getMeshes(), {"mshHull"});
}

TEST_F(ModelTest, AMissingFileRegistersNothingAndAReloadAfterItVanishedRemovesTheMeshes) {
    const std::string missing = files / "Missing.mdl";
    const Model nothing("mdlMissing", missing);
    EXPECT_TRUE(nothing.getMeshes().empty());
    EXPECT_EQ(
        countLogLines("virtual void nuvra::video::Model::load(): Warning: Could not open model file \"" +
                      missing + "\"."),
        1);

    // Models are reloaded through their registry.
    write("Models/Ship.mdl", SHIP);
    ModelManager& models = Singleton<ModelManager>::getInstance();
    models.addDirectory(files / "Models");
    ASSERT_TRUE(isRegistered("mshHull"));
    // The reload reads the file again: the hull's first corner moved.
    std::string movedShip = SHIP;
    movedShip.replace(movedShip.find("Vertex0 = 0 0 0"), 15, "Vertex0 = 7 0 0");
    write("Models/Ship.mdl", movedShip);
    models.load();
    ASSERT_TRUE(isRegistered("mshHull"));
    EXPECT_FLOAT_EQ(meshes().get("mshHull").getVertices().at(0), 7.0f);
    EXPECT_EQ(models.get("mdlShip").getMeshes().size(), 1u);

    std::remove((files / "Models/Ship.mdl").c_str());
    models.load();
    EXPECT_FALSE(isRegistered("mshHull"));
    EXPECT_TRUE(models.get("mdlShip").getMeshes().empty());
    EXPECT_EQ(countLogLines("Could not open model file \"" + (files / "Models/Ship.mdl") + "\"."), 1);
}

TEST_F(ModelTest, AMalformedNumberFailsTheModelAfterItsEarlierPartsAndInvalidEntriesAreSkipped) {
    const std::string broken =
        write("Broken.mdl",
              "[Keel]\nVertex0 = 0 0 0\nVertex1 = 1 0 0\nVertex2 = 0 1 0\nFace0 = 0 1 2\n"
              "[Mast]\nVertex0 = 0 0 0\nVertex1 = 1 0 0\nVertex2 = 0 1 0\nVertex3 = 1 2\n"
              "Face0 = 0 1 2\n");
    std::unique_ptr<Model> model;
    EXPECT_THAT(failureOf([&] { model = std::make_unique<Model>("mdlBroken", broken); }),
                EndsWith(": Error: Casting of \"\" failed."));
    EXPECT_EQ(model, nullptr);
    EXPECT_TRUE(isRegistered("mshKeel"));
    EXPECT_FALSE(isRegistered("mshMast"));

    const std::string skipping =
        write("Skipping.mdl",
              "[Origins]\n"
              "Keel = 1 2 3 0 0 x 1 0 0 0\n"
              "Sail = 4 5 6 0 0 0 1\n"
              "[Sail]\n"
              "Vertex0 = 0 0 0\nVertex1 = 100 0 0\nVertex2 = 0 100 0\n"
              "Vertex3 = 100 100 0\nTextureCoordinate0 = 0 0\nNormal0 = 0 0 1\n"
              "Face0 = 0 1 2\n"
              "Face1 = 1 7 2\n"
              "Face2 = 1/0/0 3/1/0 2/0/0\n"
              "Face3 = 1 -1 2\n"
              "Face4 = 1 3 2\n"
              "[Keel]\nVertex0 = 0 0 0\nVertex1 = 1 0 0\nVertex2 = 0 1 0\nFace0 = 0 1 2\n");
    const Model sail("mdlSkipping", skipping);
    expectSkipped("Model", skipping, {"Keel", "Face1", "Face2", "Face3"});
    // Only the whole faces are kept; the three numbers after the quaternion are never needed.
    expectFloats(meshes().get("mshSail").getVertices(),
                 {0, 0, 0, 100, 0, 0, 0, 100, 0, 100, 0, 0, 100, 100, 0, 0, 100, 0});
    EXPECT_EQ(meshes().get("mshSail").getTransformation()[13], 5);
    EXPECT_EQ(meshes().get("mshKeel").getTransformation()[12], 0);
    EXPECT_EQ(sail.getMeshes().size(), 2u);
}

}  // namespace
}  // namespace nuvra::video::test
