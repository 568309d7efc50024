#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "Nuvra/Core/SingletonManager.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/GroundTopography.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;

// The ground's height field laid sample by sample, a row of samples at a time.
class GroundTopographyTest : public ::testing::Test {
protected:
    void TearDown() override { nuvra::core::SingletonManager::getInstance().destroyAll(); }

    static void layRows(const std::vector<std::vector<float> >& rows) {
        Heightfield& field = *Singleton<Ground>::getInstance().getHeightfield();
        field.setSize(Vector(static_cast<float>(rows.front().size()), static_cast<float>(rows.size()), 0, 1));
        for (std::size_t y = 0; y < rows.size(); ++y) {
            for (std::size_t x = 0; x < rows[y].size(); ++x) {
                field.setHeight(Vector(static_cast<float>(x), static_cast<float>(y), 0, 1), rows[y][x]);
            }
        }
    }
    static void layFlat(float height, int width = 4, int rows = 3) {
        layRows(std::vector<std::vector<float> >(rows, std::vector<float>(width, height)));
    }
    static GroundTopography& topography() { return Singleton<GroundTopography>::getInstance(); }
    static const GroundCell& cellAt(float x, float y) { return topography().getCell(Vector(x, y, 0, 1)); }

    // How many cells hold each of the seven types.
    static std::array<int, 7> typeCounts() {
        std::array<int, 7> counts{};
        for (const GroundCell& cell : topography().getCells()) {
            ++counts.at(cell.getType());
        }
        return counts;
    }
};

TEST_F(GroundTopographyTest, ClassifiesFlatGroundByItsHeightInDoublePrecision) {
    struct Case {
        float height;
        GroundCell::GroundType type;
        bool low;
        bool high;
    };
    // The float nearest to 0.4 lies above the double 0.4; 0.5 is exact in both.
    for (const Case& flat :
         {Case{std::nextafter(0.4f, 0.0f), GroundCell::PLAINS, false, false},
          Case{0.4f, GroundCell::MOUNTAIN_SECOND, false, false},
          Case{0.5f, GroundCell::MOUNTAIN_SECOND, false, false},
          Case{0.55f, GroundCell::MOUNTAIN_SECOND, false, true},
          Case{0.16f, GroundCell::PLAINS, false, false}, Case{0.1f, GroundCell::SHORE, true, false}}) {
        SCOPED_TRACE(flat.height);
        // A single cell: a lone plains cell is a third of one, which rounds to
        // none, but a lone mountain is half of one, which rounds up.
        layFlat(flat.height, 1, 1);
        topography().build();
        const GroundCell& cell = cellAt(0, 0);
        EXPECT_EQ(cell.getType(), flat.type);
        EXPECT_EQ(cell.isLow(), flat.low);
        EXPECT_EQ(cell.isHigh(), flat.high);
        EXPECT_EQ(cell.isNearLow(), flat.low);
        EXPECT_EQ(cell.isNearHigh(), flat.high);
        EXPECT_FLOAT_EQ(cell.getHeight(), flat.height);
        EXPECT_FLOAT_EQ(cell.getSlope(), 0);
    }
}

TEST_F(GroundTopographyTest, ReadsClampedSamplesAtTheBorderAndFindsSteepCliffsShoresAndRidges) {
    // In one row, a cell's mean is that of its sample and the next, its slope
    // three times their difference; the last cell repeats its own sample.
    layRows({{0.3f, 0.9f, 0.9f, 0.16f, 0.1f}});
    topography().build();
    const std::vector<GroundCell::GroundType> types = {GroundCell::CLIFF, GroundCell::MOUNTAIN_SECOND,
                                                       GroundCell::CLIFF, GroundCell::SHORE,
                                                       GroundCell::SHORE};
    const std::vector<float> heights = {0.6f, 0.9f, 0.53f, 0.13f, 0.1f};
    const std::vector<float> slopes = {1.8f, 0, 2.22f, 0.18f, 0};
    ASSERT_EQ(topography().getCells().size(), 5u);
    for (float x = 0; x < 5; ++x) {
        SCOPED_TRACE(x);
        const auto index = static_cast<std::size_t>(x);
        const GroundCell& cell = cellAt(x, 0);
        EXPECT_NEAR(cell.getHeight(), heights[index], 1e-6f);
        EXPECT_NEAR(cell.getSlope(), slopes[index], 1e-5f);
        EXPECT_EQ(cell.getType(), types[index]);
    }
    // 0.13 lies low itself; no cell of 0.53 or more is low, and the cell of 0.6 is near none.
    EXPECT_TRUE(cellAt(3, 0).isLow());
    EXPECT_TRUE(cellAt(2, 0).isNearLow());
    EXPECT_FALSE(cellAt(1, 0).isNearLow());
    EXPECT_TRUE(cellAt(0, 0).isNearHigh());
    EXPECT_FALSE(cellAt(4, 0).isNearHigh());

    // Two raised samples make the cell between them a ridge over its
    // diagonals; at the corner the clamped diagonal is the cell itself.
    layRows({{0, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}});
    topography().build();
    EXPECT_FLOAT_EQ(cellAt(1, 1).getHeight(), 0.5f);
    EXPECT_TRUE(cellAt(1, 1).isRidge());
    EXPECT_FLOAT_EQ(cellAt(0, 0).getHeight(), 0);
    EXPECT_FALSE(cellAt(0, 0).isRidge());
    layRows({{1, 0}, {0, 0}});
    topography().build();
    EXPECT_FLOAT_EQ(cellAt(0, 0).getHeight(), 0.25f);
    EXPECT_FLOAT_EQ(cellAt(1, 1).getHeight(), 0);
    EXPECT_FALSE(cellAt(0, 0).isRidge());
}

TEST_F(GroundTopographyTest, APositionOutsideTheGridReadsTheNearestBorderCell) {
    layFlat(0.3f, 4, 3);
    topography().build();
    const std::vector<GroundCell>& cells = topography().getCells();
    ASSERT_EQ(cells.size(), 12u);
    EXPECT_EQ(&cellAt(-5, 100), &cells[8]);
    EXPECT_EQ(&cellAt(7.5f, -2), &cells[3]);
    EXPECT_EQ(&cellAt(2, 1), &cells[6]);
    EXPECT_EQ(topography().getSize(), Vector(4, 3, 0, 1));
}

TEST_F(GroundTopographyTest, VariesAThirdOfThePlainsTwiceAndHalfTheMountainsRoundingHalvesUp) {
    struct Case {
        const char* name;
        std::vector<float> samples;
        std::array<int, 7> counts;
    };
    // Plains of 0.3, mountains of 0.9 and the cliffs between them, shores of 0.02 and 0.16.
    for (const Case& ground :
         {Case{"one plains cell", {0.3f, 0.3f, 0.9f}, {1, 0, 0, 0, 0, 1, 1}},
          Case{"two plains cells", {0.3f, 0.3f, 0.3f, 0.02f, 0.02f}, {0, 1, 1, 3, 0, 0, 0}},
          Case{"three mountain cells", {0.9f, 0.9f, 0.9f, 0.9f, 0.3f, 0.3f}, {0, 1, 1, 0, 1, 2, 1}}}) {
        SCOPED_TRACE(ground.name);
        for (int build = 0; build < 5; ++build) {
            layRows({ground.samples});
            topography().build();
            EXPECT_EQ(typeCounts(), ground.counts);
        }
    }
}

}  // namespace
}  // namespace veltrane::client::scene
