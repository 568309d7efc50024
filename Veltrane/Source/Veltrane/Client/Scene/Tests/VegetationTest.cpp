/*
 * Grows plants and trees on generated worlds and checks them at three stages: the cells that list
 * which models grow where, the merged mesh of one territory, and the pixels the view draws. Data
 * flows the same way, from ground cells to vegetation cells to merged vertices, so a change at one
 * stage shows later only after the next one is built again. The world, topographies and managers
 * are singletons, which is why tests overwrite cells in place and reseed the shared random source
 * before anything they compare.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Nuvra/Core/Geometry.h"
#include "Nuvra/Core/Random.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Scene/ScopedCamera.h"
#include "Nuvra/Video/MeshManager.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/ManualTicks.h"
#include "TerrainFixture.h"
#include "Veltrane/Client/Scene/CullCalculator.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/GroundTopography.h"
#include "Veltrane/Client/Scene/VegetationMesh.h"
#include "Veltrane/Client/Scene/VegetationTopography.h"
#include "Veltrane/Client/Scene/VegetationView.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::Territory;
using shared::world::World;
using veltrane::test::Pixel;
using veltrane::test::ScreenImage;

// The plants and trees of generated worlds: where they grow, how one
// territory's are merged, and how the view draws them under the world
// scene's camera and culling.
class VegetationTest : public TerrainFixture {
protected:
    // OpenAL Soft reads ALSOFT_DRIVERS when it starts up, so the null output is chosen before the
    // base fixture runs and no sound device is needed.
    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 1);
        TerrainFixture::SetUp();
        installSplashPictures();
    }
    // The pixel counts in the last test rely on this size of 1024 by 768.
    std::string windowMode() const override { return "1024x768x0"; }

    static World& world() { return Singleton<World>::getInstance(); }
    static Ground& ground() { return Singleton<Ground>::getInstance(); }
    static GroundTopography& groundCells() { return Singleton<GroundTopography>::getInstance(); }
    static VegetationTopography& vegetation() { return Singleton<VegetationTopography>::getInstance(); }
    static nuvra::video::MeshManager& meshes() { return Singleton<nuvra::video::MeshManager>::getInstance(); }

    // Vegetation comes last because it decides by the height, slope and low flags of the ground
    // cells.
    static void buildTopographies() {
        ground().build();
        groundCells().build();
        vegetation().build();
    }
    // Walks the grid row by row. A failing ASSERT inside the visitor returns from that visit
    // alone, so the walk goes on with the next cell.
    template <typename Visit>
    static void forEachCell(Visit visit) {
        const Vector& size = vegetation().getSize();
        for (float y = 0; y < size.getY(); ++y) {
            for (float x = 0; x < size.getX(); ++x) {
                visit(Vector(x, y, 0, 1));
            }
        }
    }
    static void clearVegetation() {
        forEachCell([](const Vector& cell) {
            vegetation().getCell(cell).clearPlants();
            vegetation().getCell(cell).clearTrees();
        });
    }
    static bool isBare(const VegetationCell& cell) {
        return cell.getPlants().empty() && cell.getTrees().empty();
    }
    // The territory's position in heightfield cells, rounded to the whole cell that a settlement's
    // clearing is measured from.
    static Vector settlementCentre(const Territory& territory) {
        Vector centre = ground().toHeightfieldPosition(territory.getPosition());
        return centre.round();
    }
    // Reads the vertices back from the graphics buffer, so a test can compare what was uploaded
    // with the copy in memory. The length is taken from that copy, and an empty mesh returns
    // before its buffer is touched.
    static std::vector<float> bufferOf(const nuvra::video::Mesh& mesh) {
        std::vector<float> buffered(mesh.getVertices().size());
        if (buffered.empty()) {
            return buffered;
        }
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, mesh.getBuffer());
        glGetBufferSubDataARB(GL_ARRAY_BUFFER_ARB, 0,
                              static_cast<GLsizeiptrARB>(buffered.size() * sizeof(float)), buffered.data());
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        return buffered;
    }
};

TEST_F(VegetationTest, NothingGrowsLowOrSteepNoCellHoldsMoreThanFiveAndSettlementsStandClear) {
    createWorld(WORLD_SEED, 4);
    buildTopographies();
    long grown = 0;
    forEachCell([&](const Vector& position) {
        const GroundCell& ground = groundCells().getCell(position);
        const VegetationCell& cell = vegetation().getCell(position);
        ASSERT_LE(cell.getPlants().size(), 5u) << position;
        ASSERT_LE(cell.getTrees().size(), 5u) << position;
        // Slope 0.4 itself already counts as too steep; the cluster test below grows plants at
        // 0.39.
        if (ground.isLow() || ground.getSlope() >= 0.4) {
            ASSERT_TRUE(isBare(cell)) << position;
        }
        // Models are numbered with the lowland ones first: plants 0 and 1 are lowland, 2 and 3
        // highland; trees 0 to 3 are lowland, 4 to 7 highland.
        for (const std::uint32_t plant : cell.getPlants()) {
            ASSERT_LE(plant, 3u);
        }
        for (const std::uint32_t tree : cell.getTrees()) {
            ASSERT_LE(tree, 7u);
        }
        grown += static_cast<long>(cell.getPlants().size() + cell.getTrees().size());
    });
    // Without a minimum, a world where nothing grew would pass the checks above.
    EXPECT_GT(grown, 100);

    // High ground everywhere: clusters start on one cell in six and reach
    // every settlement, which the clearing empties after them; the border
    // cells, where clamped clusters pile up, still hold five at most.
    forEachCell([](const Vector& position) {
        GroundCell& ground = groundCells().getCell(position);
        ground.setHeight(0.5f);
        ground.setSlope(0);
        ground.setLow(false);
        ground.setNearLow(false);
        ground.setHigh(true);
    });
    nuvra::core::seedRandom(1234);
    vegetation().build();
    EXPECT_EQ(vegetation().getCell(Vector(0, 0, 0, 1)).getTrees().size(), 5u);
    int settlements = 0;
    long aroundSettlements = 0;
    for (const Territory* territory : world().getTerritories()) {
        // A settlement of 0 means the territory has none, so no clearing is expected there.
        if (territory->getSettlement() == 0) {
            continue;
        }
        ++settlements;
        const Vector centre = settlementCentre(*territory);
        // Looks at 7 by 7 cells around the centre. The inner 5 by 5 must be bare, which leaves a
        // ring of 49 - 25 = 24 cells to show that growth resumes right outside.
        for (int dy = -3; dy <= 3; ++dy) {
            for (int dx = -3; dx <= 3; ++dx) {
                const VegetationCell& cell =
                    vegetation().getCell(centre + Vector(static_cast<float>(dx), static_cast<float>(dy), 0));
                if (std::abs(dx) <= 2 && std::abs(dy) <= 2) {
                    EXPECT_TRUE(isBare(cell)) << territory->getKey() << " " << dx << ", " << dy;
                } else {
                    aroundSettlements += isBare(cell) ? 0 : 1;
                }
            }
        }
    }
    ASSERT_GT(settlements, 0);
    // Twelve is half of the ring's 24 cells, so on average more than half of them must carry
    // something. This rules out a clearing that reaches too far.
    EXPECT_GT(aroundSettlements, settlements * 12);
    forEachCell([](const Vector& position) {
        ASSERT_LE(vegetation().getCell(position).getPlants().size(), 5u);
        ASSERT_LE(vegetation().getCell(position).getTrees().size(), 5u);
        // At height 0.5 the whole ground is highland, so the lowland trees 0 to 3 must not appear.
        for (const std::uint32_t tree : vegetation().getCell(position).getTrees()) {
            ASSERT_GE(tree, 4u);
        }
    });
}

TEST_F(VegetationTest, AClusterPlantsHighlandModelsWhereItsCentreOrTheCellIsHighAndSparesLowAndSteepCells) {
    buildTopographies();
    const Vector centre(20, 20, 0, 1);
    struct Case {
        float centreHeight;
        const char* name;
    };
    // The two heights lie on either side of 0.4, from which a centre makes its whole cluster
    // highland.
    for (const Case& example : {Case{0.2f, "lowland centre"}, Case{0.45f, "highland centre"}}) {
        SCOPED_TRACE(example.name);
        for (int dy = -3; dy <= 3; ++dy) {
            for (int dx = -3; dx <= 3; ++dx) {
                GroundCell& ground =
                    groundCells().getCell(centre + Vector(static_cast<float>(dx), static_cast<float>(dy), 0));
                ground.setHeight(0.2f);
                // Just below the limit of 0.4, so slope keeps none of these cells bare.
                ground.setSlope(0.39f);
                ground.setLow(false);
                ground.setNearLow(false);
                ground.setHigh(false);
                ground.setNearHigh(false);
            }
        }
        // By the water, so that a cluster may start there.
        groundCells().getCell(centre).setNearLow(true);
        // These overrides follow the loop, which would reset them. The neighbour at dx 1 is
        // highland by its own height, the one at dy 1 is low, and the one at dx -1 sits exactly on
        // the slope limit, so the last two must stay bare.
        groundCells().getCell(centre).setHeight(example.centreHeight);
        groundCells().getCell(centre + Vector(1, 0, 0)).setHeight(0.4f);
        groundCells().getCell(centre + Vector(0, 1, 0)).setLow(true);
        groundCells().getCell(centre + Vector(-1, 0, 0)).setSlope(0.4f);
        clearVegetation();
        nuvra::core::seedRandom(77);
        // Whether a call starts a cluster is left to chance, so it is repeated. Stopping at the
        // first one that reaches the centre matters: a second cluster would add to the same cells
        // and break the exact counts of four below.
        for (int attempt = 0; attempt < 500 && isBare(vegetation().getCell(centre)); ++attempt) {
            vegetation().placeVegetation(centre);
        }
        ASSERT_FALSE(isBare(vegetation().getCell(centre)));
        // Four sure attempts of each kind at the centre.
        EXPECT_EQ(vegetation().getCell(centre).getPlants().size(), 4u);
        EXPECT_EQ(vegetation().getCell(centre).getTrees().size(), 4u);
        EXPECT_TRUE(isBare(vegetation().getCell(centre + Vector(0, 1, 0))));
        EXPECT_TRUE(isBare(vegetation().getCell(centre + Vector(-1, 0, 0))));
        long outside = 0;
        for (int dy = -3; dy <= 3; ++dy) {
            for (int dx = -3; dx <= 3; ++dx) {
                const Vector position = centre + Vector(static_cast<float>(dx), static_cast<float>(dy), 0);
                const VegetationCell& cell = vegetation().getCell(position);
                // A cluster reaches two cells from its centre, so the outermost ring of the window
                // must stay empty.
                if (std::abs(dx) == 3 || std::abs(dy) == 3) {
                    outside += isBare(cell) ? 0 : 1;
                    continue;
                }
                // With the centre at 0.2 only the neighbour at dx 1, 0.4 high, gets plants from 2
                // and trees from 4. With the centre at 0.45 that holds for every cell the cluster
                // plants.
                const bool highland = example.centreHeight >= 0.4f || (dx == 1 && dy == 0);
                for (const std::uint32_t plant : cell.getPlants()) {
                    EXPECT_EQ(plant >= 2, highland) << dx << ", " << dy;
                }
                for (const std::uint32_t tree : cell.getTrees()) {
                    EXPECT_EQ(tree >= 4, highland) << dx << ", " << dy;
                }
            }
        }
        EXPECT_EQ(outside, 0);
    }

    const struct {
        unsigned int climate;
        float factor;
    } climates[] = {{0, 1.5f}, {1, 2.0f}, {2, 1.0f}};
    for (const auto& [climate, factor] : climates) {
        world().setClimate(climate);
        // The climate's settings are resolved again after each change, before the factor is read.
        // The three factors are exact as floats, so they can be compared without a tolerance.
        world().resolveSettings();
        EXPECT_EQ(VegetationTopography::getClimateFactor(), factor) << climate;
    }
}

// The translation, size and angle that put the model's mesh where the
// merged mesh holds its vertices, recovered from the vertices alone.
struct PlacedModel {
    Vector translation;
    // The common factor behind two scales: the model is stretched by 0.75 times this in height and
    // by 1.25 times this across.
    float size;
    // Turn about the vertical axis, from 0 up to but not including 360.
    float degrees;
};

// Works only if placed holds the model's vertices in the same order, three floats each, and the
// model has some height and width. It takes size from the height, the angle from the widest pair
// of points and the translation from vertex 0, each step using the ones before.
PlacedModel recoverPlacement(const std::vector<float>& model, const float* placed) {
    const std::size_t count = model.size() / 3;
    std::size_t top = 0;
    std::size_t bottom = 0;
    std::size_t widest = 0;
    for (std::size_t vertex = 0; vertex < count; ++vertex) {
        top = model[3 * vertex + 2] > model[3 * top + 2] ? vertex : top;
        bottom = model[3 * vertex + 2] < model[3 * bottom + 2] ? vertex : bottom;
        // Distance from vertex 0 seen from above. The farthest vertex gives the longest line to
        // measure the angle on, which keeps rounding errors small.
        const float reach = std::hypot(model[3 * vertex] - model[0], model[3 * vertex + 1] - model[1]);
        widest = reach > std::hypot(model[3 * widest] - model[0], model[3 * widest + 1] - model[1]) ? vertex
                                                                                                    : widest;
    }
    PlacedModel found{};
    // A difference of heights cancels the translation, and a turn about the vertical leaves it
    // alone. A model 2 high that stands 1.5 high gives 1.5 / (0.75 * 2) = 1.
    found.size = (placed[3 * top + 2] - placed[3 * bottom + 2]) /
                 (0.75f * (model[3 * top + 2] - model[3 * bottom + 2]));
    const float before = std::atan2(model[3 * widest + 1] - model[1], model[3 * widest] - model[0]);
    const float after = std::atan2(placed[3 * widest + 1] - placed[1], placed[3 * widest] - placed[0]);
    // The difference of two atan2 results lies between -360 and 360 degrees; adding 720 makes it
    // positive before fmod, so -90 becomes 630 and then 270.
    found.degrees = std::fmod(nuvra::core::toDegrees(after - before) + 720, 360);
    const float radians = after - before;
    const float width = 1.25f * found.size;
    const float x = model[0] * std::cos(radians) - model[1] * std::sin(radians);
    const float y = model[0] * std::sin(radians) + model[1] * std::cos(radians);
    // What remains of vertex 0 once its turned and scaled model position is taken away is the
    // translation.
    found.translation =
        Vector(placed[0] - width * x, placed[1] - width * y, placed[2] - 0.75f * found.size * model[2]);
    return found;
}

TEST_F(VegetationTest, ATerritorysPlantsAndTreesStandInTheirCellsOnTheGroundInRowsAndRepeatForOneSeed) {
    buildTopographies();
    clearVegetation();
    Territory& territory = *world().getTerritories()[world().getTerritoryIndexAt(Vector(4, 4, 0, 1))];
    const std::string name = "mshVegetation" + territory.getKey();
    {
        // A territory without vegetation still registers a mesh under its name, just an empty one,
        // and the mesh goes when the object does at the end of this block.
        const VegetationMesh bare(&territory);
        EXPECT_EQ(bare.getMeshName(), name);
        EXPECT_EQ(bare.getPosition(), Vector(0, 0, 0));
        ASSERT_NE(meshes().find(name), nullptr);
        EXPECT_TRUE(meshes().get(name).getVertices().empty());
    }
    EXPECT_EQ(meshes().find(name), nullptr);

    // Half a territory back from its position lies its corner, from which the chosen cell is
    // counted.
    const Vector corner = ground().toHeightfieldPosition(territory.getPosition() - Vector(0.5f, 0.5f, 0));
    const Vector cell = corner + Vector(3, 5, 0);
    for (int model = 0; model < 5; ++model) {
        vegetation().getCell(cell).addPlant(0);
        vegetation().getCell(cell).addTree(0);
    }
    const std::string climate = world().getClimateName();
    const std::vector<float>& plant = meshes().get("msh" + climate + "Plant0").getVertices();
    const std::vector<float>& tree = meshes().get("msh" + climate + "Tree0").getVertices();
    nuvra::core::seedRandom(99);
    // Held by pointer so that it can be destroyed before the second one, which registers its mesh
    // under the same name.
    auto first = std::make_unique<VegetationMesh>(&territory);
    // A copy, because the mesh itself is gone after the reset below.
    const std::vector<float> vertices = meshes().get(name).getVertices();
    ASSERT_EQ(vertices.size(), 5 * plant.size() + 5 * tree.size());
    EXPECT_EQ(bufferOf(meshes().get(name)), vertices);
    // A cell is 32 units wide and the grid starts at 428, so cell 10 begins at 748; the sample
    // point below turns this round, (748 - 428) / 32 = 10.
    const Vector cellCorner(32 * cell.getX() + 428, 32 * cell.getY() + 428, 0);
    std::size_t offset = 0;
    // The merged mesh holds the five plants first and then the five trees. Each kind is laid out
    // in rows of its own, so previous starts over with each.
    for (const std::vector<float>* model : {&plant, &tree}) {
        Vector previous(-1, -1, 0);
        for (int index = 0; index < 5; ++index) {
            SCOPED_TRACE(index);
            const PlacedModel placed = recoverPlacement(*model, vertices.data() + offset);
            offset += model->size();
            const Vector& at = placed.translation;
            EXPECT_GE(at.getX(), cellCorner.getX() - 0.05f);
            EXPECT_LE(at.getX(), cellCorner.getX() + 32.05f);
            EXPECT_GE(at.getY(), cellCorner.getY() - 0.05f);
            EXPECT_LE(at.getY(), cellCorner.getY() + 32.05f);
            const Vector sample((at.getX() - 428) / 32, (at.getY() - 428) / 32, 0, 1);
            EXPECT_NEAR(at.getZ(), ground().getHeightfieldSurfacePoint(sample).getZ(), 0.05f);
            // Sizes from 0.75 to 1.25 make the height scale run from 0.5625 to 0.9375 and the
            // width scale from 0.9375 to 1.5625. The margin covers rounding in the recovery.
            EXPECT_GE(placed.size, 0.75f - 1e-3f);
            EXPECT_LE(placed.size, 1.25f + 1e-3f);
            // Turns are whole degrees, so the recovered angle must lie close to an integer.
            EXPECT_NEAR(placed.degrees, std::round(placed.degrees), 0.05f);
            // Rows from the smallest y, each from the smallest x.
            EXPECT_TRUE(at.getY() > previous.getY() - 1e-3f ||
                        (std::abs(at.getY() - previous.getY()) < 1e-3f && at.getX() >= previous.getX()))
                << at << " after " << previous;
            previous = at;
        }
    }
    first.reset();
    nuvra::core::seedRandom(99);
    const VegetationMesh again(&territory);
    EXPECT_EQ(bufferOf(meshes().get(name)), vertices);
}

TEST_F(VegetationTest, TheViewDrawsTheClimatesVegetationWhileSwitchedOnAndGrowsTheSameForTheSameWorld) {
    world().setClimate(0);
    world().resolveSettings();
    ASSERT_EQ(world().getClimateName(), "Arctic");
    const ManualTicks ticks;
    WorldScene& scene = Singleton<WorldScene>::getInstance();
    scene.load();
    scene.renderMaps();
    scene.updateProjection();
    VegetationView& view = *scene.getVegetationView();
    ASSERT_EQ(view.getVegetationMeshes().size(), world().getTerritories().size());
    std::vector<std::vector<float>> grown;
    for (const VegetationMesh* mesh : view.getVegetationMeshes()) {
        grown.push_back(meshes().get(mesh->getMeshName()).getVertices());
    }
    // Another seed beforehand must leave no trace: the layout has to follow from the world, not
    // from where the shared random sequence happens to stand.
    nuvra::core::seedRandom(5);
    view.build();
    for (std::size_t index = 0; index < grown.size(); ++index) {
        ASSERT_EQ(meshes().get(view.getVegetationMeshes()[index]->getMeshName()).getVertices(), grown[index])
            << index;
    }

    scene.getCamera()->setPosition(world().getWorldPosition(Vector(4.5f, 2, 0, 1)) +
                                   WorldScene::cameraOffset);
    // The order counts: the camera is made current, the frustum is updated, and culling runs
    // before the view renders. Clearing the texture binding first means that a texture found bound
    // afterwards was bound by the view.
    const auto draw = [&] {
        const nuvra::scene::ScopedCamera filming(scene.getCamera());
        scene.getViewFrustum()->update();
        Singleton<CullCalculator>::getInstance().update();
        scene.updateLight();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glActiveTexture(GL_TEXTURE0);
        nuvra::video::Texture::resetBindings();
        glBindTexture(GL_TEXTURE_2D, 0);
        view.render();
        glDisable(GL_DEPTH_TEST);
        return readPixels();
    };
    const auto boundTexture = [] {
        GLint texture = -1;
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        return texture;
    };
    const auto boundProgram = [] {
        GLint program = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        return program;
    };
    nuvra::core::StringManager& settings = Singleton<nuvra::core::StringManager>::getInstance();
    settings.set("vVegetation", false);
    // Switched off, the view must leave every pixel as cleared and bind neither texture nor
    // program.
    ScreenImage shown = draw();
    EXPECT_EQ(shown.count(Pixel{}), 1024L * 768);
    EXPECT_EQ(boundTexture(), 0);
    EXPECT_EQ(boundProgram(), 0);

    settings.set("vVegetation", true);
    shown = draw();
    saveScreenshot("ArcticVegetation");
    EXPECT_EQ(static_cast<GLuint>(boundTexture()),
              Singleton<nuvra::video::TextureManager>::getInstance().get("tArcticVegetation").getHandle());
    // The view leaves its texture bound but must put its shader program away again, or later
    // drawing would run through it.
    EXPECT_EQ(boundProgram(), 0);
    EXPECT_GT(1024L * 768 - shown.count(Pixel{}), 2000);

    for (const unsigned int climate : {1u, 2u}) {
        world().setClimate(climate);
        world().resolveSettings();
        // The meshes were merged from the previous climate's models, so the view is built again
        // before it is drawn.
        view.build();
        shown = draw();
        saveScreenshot(world().getClimateName() + "Vegetation");
        EXPECT_EQ(static_cast<GLuint>(boundTexture()), Singleton<nuvra::video::TextureManager>::getInstance()
                                                           .get("t" + world().getClimateName() + "Vegetation")
                                                           .getHandle());
        EXPECT_GT(1024L * 768 - shown.count(Pixel{}), 2000) << world().getClimateName();
    }
}

}  // namespace
}  // namespace veltrane::client::scene
