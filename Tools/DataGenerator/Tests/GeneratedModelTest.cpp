// The committed models and animations, read by the engine's own readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "Nuvra/Core/Matrix.h"
#include "Nuvra/Video/Animation.h"
#include "Nuvra/Video/AnimationManager.h"
#include "Nuvra/Video/Mesh.h"
#include "Nuvra/Video/MeshManager.h"
#include "Nuvra/Video/Model.h"
#include "Nuvra/Video/ModelManager.h"
#include "Nuvra/Video/Tests/Support/WindowTest.h"
#include "Support/BuildPaths.h"

namespace nuvra::video::test {
namespace {

// Checks model and animation data fetched by name from the engine's singleton managers. The
// fixture registers the data directories and requests every listed model before a test body runs,
// so the tests can go straight to meshes, vertices and frames. Geometry checks fold vertices into
// an Extent, either placed by a matrix or raw in the mesh's own space. Animation checks compare
// two frames matrix by matrix, or measure the model as a frame poses it.
const std::vector<std::string> CLIMATES = {"Arctic", "Desert", "Tropical"};

// Both limits start inverted, so the first point added replaces them whatever its z. An Extent
// with no points keeps the inverted range, and its height() then means nothing.
struct Extent {
    float lowest = std::numeric_limits<float>::max();
    float highest = std::numeric_limits<float>::lowest();
    float widest = 0;  // the largest |x| or |y|

    void add(const core::Vector& point) {
        lowest = std::min(lowest, point.getZ());
        highest = std::max(highest, point.getZ());
        // The reach is taken per axis from the origin, not as a diagonal or a full width: the
        // point (3, -5) gives 5.
        widest = std::max({widest, std::abs(point.getX()), std::abs(point.getY())});
    }
    float height() const { return highest - lowest; }
};

class GeneratedModelTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        models().addDirectory(veltrane::test::sourcePath("Data/Models/"));
        // The returned models are dropped; the requests are made for their effect on the managers,
        // since a test below expects the parts' meshes to be found without asking for a model
        // first.
        for (const std::string& name : modelNames()) {
            models().get("mdl" + name);
        }
        // Animations are only made findable here; the test that needs them fetches each by name.
        animations().addDirectory(veltrane::test::sourcePath("Data/Animations/"));
    }

    static ModelManager& models() { return core::Singleton<ModelManager>::getInstance(); }
    static AnimationManager& animations() { return core::Singleton<AnimationManager>::getInstance(); }
    static MeshManager& meshes() { return core::Singleton<MeshManager>::getInstance(); }

    // The names carry no prefix; callers put "mdl" in front, so "City0" is looked up as
    // "mdlCity0". A model missing from this list escapes the checks that loop over it.
    static std::vector<std::string> modelNames() {
        return {"Unit0",
                "Unit1",
                "Unit2",
                "Operation0",
                "Operation1",
                "Operation2",
                "Universe",
                "City0",
                "MegaCity0",
                "Planet",
                "Quad",
                "ArcticVegetation",
                "DesertVegetation",
                "TropicalVegetation"};
    }

    // Every vertex of the model's meshes, moved by the frame's matrix of its mesh.
    static Extent extentOf(const std::string& model, const FrameMap& frame) {
        Extent extent;
        for (const auto& [meshName, rest] : models().get(model).getMeshes()) {
            const auto placed = frame.find(meshName);
            // A mesh the frame doesn't mention keeps the matrix the model itself gives it, so a
            // frame may move just some of the parts.
            const core::Matrix& matrix = placed == frame.end() ? rest : placed->second;
            const std::vector<float>& vertices = meshes().get(meshName).getVertices();
            // Adding 2 to the index, rather than subtracting from the unsigned size, keeps the
            // test right for an empty list and skips an incomplete triple at the end.
            for (std::size_t index = 0; index + 2 < vertices.size(); index += 3) {
                extent.add(matrix * core::Vector(vertices[index], vertices[index + 1], vertices[index + 2]));
            }
        }
        return extent;
    }

    // With an empty frame each mesh falls back to the model's own matrix, which measures the model
    // at rest.
    static Extent extentOf(const std::string& model) { return extentOf(model, {}); }

    // Flattens the matrix column by column, so element 4 * column + row is at that index: a
    // mismatch reported at element 13 is column 3, row 1.
    static std::vector<float> elementsOf(const core::Matrix& matrix) {
        std::vector<float> elements;
        for (unsigned int column = 0; column < 4; ++column) {
            for (unsigned int row = 0; row < 4; ++row) {
                elements.push_back(matrix.getColumn(column)[row]);
            }
        }
        return elements;
    }

    // Equal sizes together with every expected mesh being present prove that both frames name the
    // same meshes. A failed ASSERT leaves only this helper; the calling test goes on.
    static void expectFramesEqual(const FrameMap& actual, const FrameMap& expected, const std::string& what) {
        ASSERT_EQ(actual.size(), expected.size()) << what;
        for (const auto& [mesh, matrix] : expected) {
            // This must come before at(), which throws when the key is absent.
            ASSERT_EQ(actual.count(mesh), 1u) << what << " " << mesh;
            const std::vector<float> left = elementsOf(actual.at(mesh)), right = elementsOf(matrix);
            for (std::size_t index = 0; index < left.size(); ++index) {
                EXPECT_NEAR(left[index], right[index], 1e-3) << what << " " << mesh << " element " << index;
            }
        }
    }

    // The search is case-sensitive and matches anywhere in a line. Tests call it last, so that
    // messages logged by their own lookups are covered too.
    void expectNoWarnings() const {
        for (const std::string& line : getLogLines()) {
            EXPECT_EQ(line.find("Warning"), std::string::npos) << line;
            EXPECT_EQ(line.find("Error"), std::string::npos) << line;
        }
    }
};

TEST_F(GeneratedModelTest, EveryPartIsATexturedTriangleMeshWithNormals) {
    std::vector<std::string> parts = {"mshunit0torso", "mshUnit2", "mshCity0",   "mshMegaCity0",
                                      "mshPlanet",     "mshQuad",  "mshUniverse"};
    // Adds 3 * (4 + 8) = 36 plant and tree meshes to the 7 named above, 43 in all.
    for (const std::string& climate : CLIMATES) {
        for (int plant = 0; plant < 4; ++plant) {
            parts.push_back("msh" + climate + "Plant" + std::to_string(plant));
        }
        for (int tree = 0; tree < 8; ++tree) {
            parts.push_back("msh" + climate + "Tree" + std::to_string(tree));
        }
    }
    for (const std::string& part : parts) {
        EXPECT_NE(meshes().find(part), nullptr) << part;
    }
    std::size_t count = 0;
    for (const std::string& name : modelNames()) {
        for (const auto& entry : models().get("mdl" + name).getMeshes()) {
            const Mesh& mesh = meshes().get(entry.first);
            const std::size_t vertexCount = mesh.getVertices().size() / 3;
            SCOPED_TRACE(name + " " + entry.first);
            EXPECT_EQ(mesh.getMode(), static_cast<GLenum>(GL_TRIANGLES));
            ASSERT_GT(vertexCount, 0u);
            // Unindexed triangles use three vertices each; a remainder would be a triangle that is
            // never drawn.
            EXPECT_EQ(vertexCount % 3, 0u);
            EXPECT_EQ(mesh.getNormals().size(), mesh.getVertices().size());
            // An ASSERT, because the next check reads the first set of coordinates.
            ASSERT_FALSE(mesh.getTextureCoordinates().empty());
            // Two floats per vertex against three for a position: 36 vertices have 108 position
            // floats and 72 texture coordinates.
            EXPECT_EQ(mesh.getTextureCoordinates()[0].size(), vertexCount * 2);
            ++count;
        }
    }
    // The count is of model and mesh pairs, so a mesh used by two models counts twice. It is a
    // lower bound that catches models left with too few meshes.
    EXPECT_GE(count, parts.size());
    expectNoWarnings();
}

TEST_F(GeneratedModelTest, ActorsStandOnTheGroundTheirOffsetsLift) {
    // Each number is the z expected for the model's lowest vertex at rest.
    const std::vector<std::pair<std::string, float>> grounded = {{"mdlUnit0", -18},
                                                                 {"mdlUnit1", -9},
                                                                 {"mdlOperation0", -12},
                                                                 {"mdlOperation1", -14},
                                                                 {"mdlOperation2", -15}};
    for (const auto& [model, ground] : grounded) {
        // The tolerance is one unit either way: mdlUnit0 passes from -19 to -17.
        EXPECT_NEAR(extentOf(model).lowest, ground, 1.0) << model;
    }
    // The bomber flies.
    EXPECT_GT(extentOf("mdlUnit2").lowest, -18.0f);
}

TEST_F(GeneratedModelTest, SettlementsAndPlantsStayOnTheirTerritory) {
    std::vector<std::string> models = {"mdlCity0", "mdlMegaCity0"};
    for (const std::string& climate : CLIMATES) {
        models.push_back("mdl" + climate + "Vegetation");
    }
    for (const std::string& model : models) {
        // The local vector hides the fixture's models(), so the call has to be qualified.
        for (const auto& entry : GeneratedModelTest::models().get(model).getMeshes()) {
            // A fresh Extent for each mesh, filled without the model's matrix, holds every mesh to
            // the limits around its own origin.
            Extent extent;
            const std::vector<float>& vertices = meshes().get(entry.first).getVertices();
            for (std::size_t index = 0; index + 2 < vertices.size(); index += 3) {
                extent.add(core::Vector(vertices[index], vertices[index + 1], vertices[index + 2]));
            }
            // At most 128 to either side of the origin, which is a square of 256 units.
            EXPECT_LE(extent.widest, 128.0f) << entry.first;
            EXPECT_NEAR(extent.lowest, 0.0f, 1.0f) << entry.first;
        }
    }
}

// The menu camera stands 2 units before the origin with its far plane 4 units
// away; the planet (radius 80 at 0.0072) turns about the origin and the sky
// looks the camera's way from there at 0.015 of its size, model x into the picture.
TEST_F(GeneratedModelTest, TheSkyLiesBehindThePlanetAndBeforeTheFarPlane) {
    // The highest z serves as the radius because the planet is centred on the origin: 80 * 0.0072
    // = 0.576.
    const float planetRadius = extentOf("mdlPlanet").highest * 0.0072f;
    EXPECT_NEAR(planetRadius, 0.576f, 0.01f);
    const std::vector<float>& sky = meshes().get("mshUniverse").getVertices();
    // Without vertices the loop below would pass having checked nothing.
    ASSERT_FALSE(sky.empty());
    for (std::size_t index = 0; index < sky.size(); index += 3) {
        // Only x matters for depth, hence the step of three. With a radius of 0.576, x must lie
        // between 0.576 / 0.015 = 38.4 and 2 / 0.015, about 133.3.
        const float distance = 2 + sky[index] * 0.015f;
        EXPECT_GT(distance, 2 + planetRadius) << "vertex " << index / 3;
        EXPECT_LT(distance, 4.0f) << "vertex " << index / 3;
    }
}

TEST_F(GeneratedModelTest, UnitAnimationsCycleRestAndFall) {
    for (int unit = 0; unit < 3; ++unit) {
        const std::string stem = "anmUnit" + std::to_string(unit);
        const std::string model = "mdlUnit" + std::to_string(unit);
        const Extent rest = extentOf(model);

        const Animation& move = animations().get(stem + "Move");
        // The last frame must equal the first, or the movement would jump each time it repeats.
        expectFramesEqual(move.getFrame(move.getDuration()), move.getFrame(0), stem + "Move");
        for (int number = 0; number < 3; ++number) {
            const std::string idleName = stem + "Idle" + std::to_string(number);
            const Animation& idle = animations().get(idleName);
            // The expected pose takes its mesh names from the idle's first frame and gives each a
            // default-constructed matrix. The comparison at the end therefore also proves that the
            // last frame names the same meshes as the first.
            FrameMap atRest;
            for (const auto& entry : idle.getFrame(0)) {
                atRest[entry.first] = core::Matrix();
            }
            // Two empty frames would compare as equal without a single matrix being looked at.
            EXPECT_FALSE(atRest.empty()) << idleName;
            expectFramesEqual(idle.getFrame(0), atRest, idleName + " start");
            expectFramesEqual(idle.getFrame(idle.getDuration()), atRest, idleName + " end");

            const std::string deathName = stem + "Death" + std::to_string(number);
            const Animation& death = animations().get(deathName);
            EXPECT_LE(death.getDuration(), 2000u) << deathName;
            // The final pose may be at most half as tall as the model at rest: one 30 units high
            // must end at 15 or lower.
            EXPECT_LE(extentOf(model, death.getFrame(death.getDuration())).height(), rest.height() / 2)
                << deathName;
        }
    }
    expectNoWarnings();
}

}  // namespace
}  // namespace nuvra::video::test
