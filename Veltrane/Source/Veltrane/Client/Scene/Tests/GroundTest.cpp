/*
 * Checks how the ground turns the world's territories into a height field and how grid, sample and
 * world positions convert into one another. Each test starts from a fresh grid and two small tile
 * files, changes the terrain, settlement or variation of some territories, and then builds the
 * ground and reads surface heights back. The log is collected in a list, so that the messages
 * about absent tiles can be counted. Changes to the territories show in the heights only after the
 * next build.
 */
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "Nuvra/Core/Exception.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Support/TemporaryDirectory.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/HeightfieldManager.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::Territory;
using shared::world::World;

// The terrain codes given to setTerrain. On tile 0, wide areas of them come out at world heights
// of -24, 24 and 72.
constexpr unsigned int LAKE = 0;
constexpr unsigned int PLAINS = 1;
constexpr unsigned int MOUNTAINS = 2;

// A grid of plains on tile 0, whose samples are all 255, beside tile 1, whose
// samples are all 0, with the log's lines collected.
class GroundTest : public ::testing::Test {
protected:
    void SetUp() override {
        tiles.writeFile("Ground0.hfd", std::string(256, static_cast<char>(255)));
        tiles.writeFile("Ground1.hfd", std::string(256, '\0'));
        // The files have to exist before the directory is added, since this is where the manager
        // gets its tiles from.
        Singleton<HeightfieldManager>::getInstance().addDirectory(tiles.getPath() + "/");
        Singleton<nuvra::core::Logger>::getInstance().setOutputList(&lines);
        layGrid(0);
    }
    void TearDown() override {
        // The logger points at a list that dies with the fixture, so it is detached first, while
        // the logger that holds the pointer still exists.
        Singleton<nuvra::core::Logger>::getInstance().setOutputList(nullptr);
        nuvra::core::SingletonManager::getInstance().destroyAll();
    }

    // Of the world size: 0 is 10 x 10 cells, 1 is 12 x 12.
    static void layGrid(unsigned int size) {
        World& world = Singleton<World>::getInstance();
        // Clearing first lets a test lay a second grid over the first. The size has to be set and
        // resolved before createGrid lays the cells.
        world.clear(false);
        world.setSize(size);
        world.resolveSettings();
        world.createGrid();
    }

    static void forEachTerritory(const std::function<void(Territory&)>& change) {
        for (Territory* territory : Singleton<World>::getInstance().getTerritories()) {
            change(*territory);
        }
    }
    static Territory& territoryAt(float column, float row) {
        return *Singleton<World>::getInstance().getTerritoryAt(Vector(column, row, 0, 1));
    }
    static Ground& ground() { return Singleton<Ground>::getInstance(); }
    static float surfaceHeight(const Vector& grid) { return ground().getSurfacePoint(grid).getZ(); }

    long countLines(const std::string& text) const {
        long count = 0;
        for (const std::string& line : lines) {
            // Counts the lines that contain the text, so a line with two matches still counts
            // once.
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    test::TemporaryDirectory tiles;
    std::list<std::string> lines;
};

TEST_F(GroundTest, CoversTheGridWithEightSamplesACellAndFourForTheShiftedRows) {
    ground().build();
    // Ten cells of 8 samples make 80 each way, and the shifted rows need 4 more columns, hence 84.
    // The 12 x 12 grid below gives 100 x 96 in the same way.
    EXPECT_EQ(ground().getHeightfield()->getSize(), Vector(84, 80, 0, 1));
    const std::vector<std::pair<Vector, Vector>> positions = {
        {Vector(0, 0), Vector(4, 4)}, {Vector(1, 1), Vector(16, 12)}, {Vector(2, 2), Vector(20, 20)}};
    for (const auto& [grid, samples] : positions) {
        // A cell's position is its centre, 4 samples in: (1, 1) gives 8 + 4 + 4 = 16 across, with
        // 4 for the odd row, and 8 + 4 = 12 down.
        EXPECT_EQ(ground().toHeightfieldPosition(grid), samples) << grid;
        EXPECT_EQ(ground().toGridPosition(samples), grid) << samples;
    }
    // Undoing the odd row's shift leaves 12.5 samples, which is still column 1.
    EXPECT_EQ(ground().toGridCell(Vector(16.5f, 11)), Vector(1, 1, 0, 1));
    // Positions off the field are brought back to the nearest cell, here the first column and the
    // last row.
    EXPECT_EQ(ground().toGridCell(Vector(-40, 400)), Vector(0, 9, 0, 1));

    const Vector first = ground().getSurfacePoint(Vector(0, 0));
    // Sample 4 lies at 32 x 4 + 428 = 556.
    EXPECT_EQ(first.getX(), 556);
    EXPECT_EQ(first.getY(), 556);
    const Vector shifted = ground().getSurfacePoint(Vector(1, 1));
    EXPECT_EQ(shifted.getX(), 940);
    EXPECT_EQ(shifted.getY(), 812);
    // Each sample lies at 32 x its column and row + 428.
    const Vector sample = ground().getHeightfieldSurfacePoint(Vector(16, 12));
    EXPECT_FLOAT_EQ(sample.getX(), 32 * 16 + 428);
    EXPECT_FLOAT_EQ(sample.getY(), 32 * 12 + 428);
    // A cell is 8 x 32 = 256 units wide, so 128 units from the centre are half a cell.
    EXPECT_EQ(Ground::getCellOffset(Vector(684, 556), Vector(556, 556)), Vector(0.5f, 0, 0));

    layGrid(1);
    ground().build();
    EXPECT_EQ(ground().getHeightfield()->getSize(), Vector(100, 96, 0, 1));
    EXPECT_EQ(ground().toHeightfieldPosition(Vector(1, 1)), Vector(16, 12, 0, 1));
}

TEST_F(GroundTest, TheHexagonOutlineTilesTheShiftedRows) {
    const std::vector<Vector> outline = {Vector(0, 176),  Vector(128, 80),   Vector(128, -80),
                                         Vector(0, -176), Vector(-128, -80), Vector(-128, 80),
                                         Vector(0, 176)};
    // The first point is repeated to close the outline. Rows are 256 units apart and shifted by
    // 128, so the next row's corner (0, -176) falls on this hexagon's (128, 80) and the slanted
    // edges coincide.
    EXPECT_EQ(Ground::hexagonOutline, outline);
}

TEST_F(GroundTest, TerrainRaisesTheTilesFlattensSettlementsAndTheHigherTileWins) {
    struct Case {
        const char* name;
        std::function<void(Territory&)> lay;
        Vector where;
        float z;
    };
    // Sample heights from 0 to 1 span world heights from -24 to 72. Tile 0 raises plains to 0.5
    // and mountains to 1, a settlement is flattened at 0.25 and a lake stays at 0.
    const std::vector<Case> cases = {
        {"plains", [](Territory&) {}, Vector(4, 4), 24},
        {"plains between cells", [](Territory&) {}, Vector(4.3f, 5.5f), 24},
        {"mountains", [](Territory& territory) { territory.setTerrain(MOUNTAINS); }, Vector(4, 4), 72},
        {"a settlement among settlements", [](Territory& territory) { territory.setSettlement(1); },
         Vector(5, 5), 0},
        {"a lake among lakes",
         [](Territory& territory) {
             // The neighbours become lakes too, because the tile of a plains neighbour would reach
             // into this cell and win with its greater height.
             if (World::getGridDistance(territory.getPosition(), Vector(5, 5)) <= 1) {
                 territory.setTerrain(LAKE);
             }
         },
         Vector(5, 5), -24},
        // Its neighbours' tiles cover its whole block and reach higher than its own.
        {"plains among mountains",
         [](Territory& territory) {
             territory.setTerrain(territory.getPosition() == Vector(5, 5, 0, 1) ? PLAINS : MOUNTAINS);
         },
         Vector(5, 5), 72},
    };
    for (const Case& terrain : cases) {
        SCOPED_TRACE(terrain.name);
        // A new grid for each case, so that the terrain and settlements of the one before do not
        // carry over.
        layGrid(0);
        forEachTerritory(terrain.lay);
        ground().build();
        // What the in-place smoothing carries down the columns from far away stays below a thousandth.
        EXPECT_NEAR(surfaceHeight(terrain.where), terrain.z, 1e-3f);
    }
    // Without a change of slope the ground faces up.
    const Vector normal = ground().getNormal(Vector(4, 4));
    EXPECT_NEAR(normal.getZ(), 1, 1e-5f);
}

TEST_F(GroundTest, AVariationWithoutATileIsWarnedAboutAndStampedFromTileZero) {
    // Tile 1 is flat zero, so ground at 24 can only have come from tile 0, which takes the place
    // of the two absent tiles.
    forEachTerritory([](Territory& territory) { territory.setVariation(1); });
    territoryAt(5, 5).setVariation(12);
    territoryAt(3, 3).setVariation(255);
    // A lake is stamped from no tile at all.
    territoryAt(7, 7).setVariation(40);
    territoryAt(7, 7).setTerrain(LAKE);
    ground().build();
    EXPECT_EQ(countLines("Warning: \"hfdGround12\" does not exist."), 1) << lines.front();
    EXPECT_EQ(countLines("Warning: \"hfdGround255\" does not exist."), 1);
    EXPECT_EQ(countLines("hfdGround40"), 0);
    // Nothing else was logged: one warning for each absent tile and none for the lake.
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_NEAR(surfaceHeight(Vector(5, 5)), 24, 0.01f);
    // A plain territory on tile 1 stays at the bottom, which shows that the fallback is limited to
    // the cells without a tile.
    EXPECT_NEAR(surfaceHeight(Vector(5, 7)), -24, 0.01f);
}

TEST_F(GroundTest, WithoutTileZeroTheDamagedInstallationEndsTheBuildWithTheRegistrysError) {
    territoryAt(5, 5).setVariation(12);
    Singleton<HeightfieldManager>::getInstance().remove("hfdGround0");
    EXPECT_THROW(ground().build(), nuvra::core::Exception);
    // With no tile 0 to fall back on, the build ends in the error before a warning about tile 12
    // is written.
    EXPECT_EQ(countLines("Warning: \"hfdGround12\" does not exist."), 0);
    EXPECT_EQ(countLines("Error: \"hfdGround0\" does not exist."), 1);
}

}  // namespace
}  // namespace veltrane::client::scene
