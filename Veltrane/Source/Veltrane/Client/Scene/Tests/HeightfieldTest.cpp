/*
 * Checks height tiles from the file to the derived data: loading bytes as heights, reading and
 * blending samples, smoothing, normals and tangents, and rescaling. Samples lie row by row in one
 * vector, and heights that are set one at a time stay between 0 and 1. Most tests build a small
 * field in memory with known numbers, so each expected value can be worked out by hand; only the
 * loading tests use files and the shared manager and logger.
 */
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <utility>
#include <vector>

#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Support/TemporaryDirectory.h"
#include "Veltrane/Client/Scene/HeightfieldManager.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Vector;

// A 16 x 16 tile whose sample at column c and row r holds (16 r + c) / 1000.
Heightfield numberedTile() {
    // The size has to be set first, as it makes the 256 samples that the loop fills. Every sample
    // differs, so a wrong row or column shows in the value, and the largest, 0.255, stays below
    // the limit of 1.
    Heightfield tile("", "");
    tile.setSize(Vector(16, 16, 0, 1));
    for (std::size_t i = 0; i < tile.getHeights().size(); ++i) {
        tile.getHeights()[i] = static_cast<float>(i) / 1000;
    }
    return tile;
}

// The same numbering worked out from column and row: column 3 of row 7 gives (112 + 3) / 1000 =
// 0.115.
float numbered(int column, int row) { return static_cast<float>(16 * row + column) / 1000; }

class HeightfieldTest : public ::testing::Test {
protected:
    // Destroys the shared manager and logger, so no directory or tile of one test is found by the
    // next. The temporary directory is a member and outlives this call.
    void TearDown() override { nuvra::core::SingletonManager::getInstance().destroyAll(); }

    test::TemporaryDirectory directory;
};

TEST_F(HeightfieldTest, ReadsATileOfBytesRowByRowAndZeroesWhatAShortFileLacks) {
    // One byte is one sample, divided by 255: 255 reads as 1 and 51 as 0.2. Index 17 is 16 + 1,
    // the second sample of the second row, which would differ if columns came first.
    std::string bytes(256, '\0');
    bytes[0] = static_cast<char>(255);
    bytes[17] = static_cast<char>(51);  // column 1 of row 1
    // The bytes after the first 256 must be ignored: the size stays 16 x 16 and the last sample
    // stays 0.
    directory.writeFile("Full.hfd", bytes + "beyond the tile");
    // Three bytes fill the samples 0 to 2, and everything from sample 3 on reads 0 instead of
    // making the load fail.
    directory.writeFile("Short.hfd", std::string(3, static_cast<char>(255)));
    directory.writeFile("Other.png", "not a tile");

    HeightfieldManager& manager = nuvra::core::Singleton<HeightfieldManager>::getInstance();
    manager.addDirectory(directory.getPath() + "/");
    // A tile is found under "hfd" and its file name without the extension. The file with another
    // extension gets no such name, so looking it up gives null.
    const auto* full = static_cast<const Heightfield*>(manager.find("hfdFull"));
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->getSize(), nuvra::core::Vector(16, 16, 0, 1));
    ASSERT_EQ(full->getHeights().size(), 256u);
    EXPECT_FLOAT_EQ(full->getHeights()[0], 1.0f);
    EXPECT_FLOAT_EQ(full->getHeights()[17], 0.2f);
    EXPECT_FLOAT_EQ(full->getHeights()[255], 0.0f);

    const auto* shortTile = static_cast<const Heightfield*>(manager.find("hfdShort"));
    ASSERT_NE(shortTile, nullptr);
    EXPECT_FLOAT_EQ(shortTile->getHeights()[2], 1.0f);
    EXPECT_FLOAT_EQ(shortTile->getHeights()[3], 0.0f);
    EXPECT_EQ(manager.find("hfdOther"), nullptr);
}

TEST_F(HeightfieldTest, AFileThatCannotBeOpenedIsWarnedAboutAndLeavesTheFieldEmpty) {
    std::list<std::string> lines;
    nuvra::core::Singleton<nuvra::core::Logger>::getInstance().setOutputList(&lines);
    Heightfield missing("hfdMissing", directory / "Missing.hfd");
    // The list is a local, so the logger must let go of it before the test body ends.
    nuvra::core::Singleton<nuvra::core::Logger>::getInstance().setOutputList(nullptr);
    EXPECT_EQ(missing.getSize(), nuvra::core::Vector(0, 0, 0, 1));
    EXPECT_TRUE(missing.getHeights().empty());
    ASSERT_EQ(lines.size(), 1u);
    // Searched for within the line instead of compared with it, so anything the logger puts around
    // the message does not matter.
    EXPECT_NE(
        lines.front().find("Warning: Could not load from file \"" + (directory / "Missing.hfd") + "\"."),
        std::string::npos)
        << lines.front();
}

TEST(HeightfieldSamplingTest, ReadsAndWritesTheNearestSampleInsideTheGridAndBlendsBetweenSamples) {
    Heightfield tile = numberedTile();
    // Positions are rounded to the nearest sample and then held inside the grid: (4.4, 5.5) reads
    // column 4 of row 6, 0.1, a half going up, while (-3, 20) ends at column 0 of row 15, 0.24.
    const std::vector<std::pair<Vector, float>> nearest = {{Vector(-3, 20), numbered(0, 15)},
                                                           {Vector(2.5f, 0), numbered(3, 0)},
                                                           {Vector(-2.5f, 0), numbered(0, 0)},
                                                           {Vector(4.4f, 5.5f), numbered(4, 6)},
                                                           {Vector(30, -1), numbered(15, 0)}};
    for (const auto& [position, height] : nearest) {
        EXPECT_FLOAT_EQ(tile.getHeight(position), height) << position;
    }
    EXPECT_FLOAT_EQ(tile.getInterpolatedHeight(Vector(1.5f, 0)), (numbered(1, 0) + numbered(2, 0)) / 2);
    EXPECT_FLOAT_EQ(tile.getInterpolatedHeight(Vector(3, 7)), numbered(3, 7));
    // A quarter of the way across and half way down: 0.75 x 0.008 + 0.25 x 0.009 = 0.00825.
    EXPECT_FLOAT_EQ(
        tile.getInterpolatedHeight(Vector(0.25f, 0.5f)),
        0.75f * (numbered(0, 0) + numbered(0, 1)) / 2 + 0.25f * (numbered(1, 0) + numbered(1, 1)) / 2);
    // Past the last column the border sample repeats.
    EXPECT_FLOAT_EQ(tile.getInterpolatedHeight(Vector(15.5f, 0)), numbered(15, 0));

    // Written heights are held between 0 and 1, so 1.7 is stored as 1 and -0.2 as 0. The second
    // write goes to (2.4, 1.6), which rounds to the same sample (2, 2).
    tile.setHeight(Vector(2, 2), 1.7f);
    EXPECT_FLOAT_EQ(tile.getHeight(Vector(2, 2)), 1.0f);
    tile.setHeight(Vector(2.4f, 1.6f), -0.2f);
    EXPECT_FLOAT_EQ(tile.getHeight(Vector(2, 2)), 0.0f);

    // Normals blend without being made unit again.
    tile.setNormal(Vector(0, 0), Vector(1, 0, 0));
    tile.setNormal(Vector(1, 0), Vector(0, 1, 0));
    // Half of each normal gives (0.5, 0.5, 0), about 0.71 long, so a caller that needs unit length
    // has to normalize it. Samples never written read as facing up, with the tangent along x.
    EXPECT_EQ(tile.getInterpolatedNormal(Vector(0.5f, 0)), Vector(0.5f, 0.5f, 0, 1));
    EXPECT_EQ(tile.getNormal(Vector(5, 5)), Vector(0, 0, 1, 1));
    EXPECT_EQ(tile.getTangent(Vector(5, 5)), Vector(1, 0, 0, 1));
}

TEST(HeightfieldSamplingTest, ReadsCellBlocksFromTheTruncatedPositionOneSampleOnward) {
    Heightfield tile = numberedTile();
    // The block takes columns 3 and 4 of rows 4 and 5. The numbers grow to the right and down, so
    // the minimum is its first sample, 0.067, and the maximum its last, 0.084; the range of 0.017
    // is multiplied by the second argument.
    EXPECT_FLOAT_EQ(tile.getCellMinimum(Vector(3, 4)), numbered(3, 4));
    EXPECT_FLOAT_EQ(tile.getCellMaximum(Vector(3, 4)), numbered(4, 5));
    EXPECT_FLOAT_EQ(tile.getCellRange(Vector(3, 4), 2), 2 * (numbered(4, 5) - numbered(3, 4)));
    // A fractional position takes the block of its truncated one.
    EXPECT_FLOAT_EQ(tile.getCellMaximum(Vector(3.5f, 4.5f)), numbered(4, 5));
    EXPECT_FLOAT_EQ(tile.getCellAverage(Vector(3, 4)),
                    (numbered(3, 4) + numbered(4, 4) + numbered(4, 5) + numbered(3, 5)) / 4);
    // Rounding (3.5, 4.5) up gives the same sample as the far corner of the truncated block, (4,
    // 5).
    EXPECT_FLOAT_EQ(tile.getCornerMaximum(Vector(3.5f, 4.5f)), numbered(4, 5));
}

TEST(HeightfieldSamplingTest, AFieldWithoutSamplesReadsTheDefaults) {
    Heightfield empty("", "");
    EXPECT_EQ(empty.getHeight(Vector(1, 1)), 0.0f);
    EXPECT_EQ(empty.getInterpolatedHeight(Vector(0.5f, 0.5f)), 0.0f);
    EXPECT_EQ(empty.getNormal(Vector(1, 1)), Vector(0, 0, 1, 1));
    // Writing, smoothing and computing normals must do nothing on a field without samples, and
    // must not create any.
    empty.setHeight(Vector(0, 0), 1);
    empty.smooth();
    empty.computeNormals(3);
    EXPECT_TRUE(empty.getHeights().empty());
}

TEST(HeightfieldSmoothingTest, SpreadsALoneSampleDownItsColumnSinceTheRowsAreSmoothedInPlace) {
    Heightfield field("", "");
    field.setSize(Vector(16, 16, 0, 1));
    field.setHeight(Vector(8, 8), 1);
    field.smooth();
    // From the row above the sample down: each row below sees the row above it already smoothed.
    const std::vector<float> column = {0, 0.125f, 0.28125f, 0.0703125f, 0.017578125f, 0.017578125f / 4};
    for (std::size_t i = 0; i < column.size(); ++i) {
        const float row = static_cast<float>(6 + i);
        EXPECT_FLOAT_EQ(field.getHeight(Vector(8, row)), column[i]) << "row " << row;
        EXPECT_FLOAT_EQ(field.getHeight(Vector(7, row)), column[i] / 2) << "row " << row;
        EXPECT_FLOAT_EQ(field.getHeight(Vector(9, row)), column[i] / 2) << "row " << row;
    }
    // Two columns away nothing arrives: only the downward direction feeds on smoothed values,
    // sideways the spread ends after one sample.
    EXPECT_FLOAT_EQ(field.getHeight(Vector(10, 8)), 0);
}

TEST(HeightfieldNormalTest, AFlatFieldFacesUpAndASlopeLeansAwayFromItsRise) {
    Heightfield field("", "");
    field.setSize(Vector(4, 4, 0, 1));
    for (float& height : field.getHeights()) {
        height = 0.5f;
    }
    // All sixteen normals are checked, the border ones too, so samples without a neighbour on one
    // side must not seem to lie on a slope.
    field.computeNormals(3);
    for (float row = 0; row < 4; ++row) {
        for (float column = 0; column < 4; ++column) {
            EXPECT_EQ(field.getNormal(Vector(column, row)), Vector(0, 0, 1, 1)) << column << ", " << row;
        }
    }
    // Rising to the right by 0.25 a sample: at 3 units of height per unit of
    // spacing the slope is 0.75, so the normal is (-0.75, 0, 1) made unit.
    for (unsigned int i = 0; i < field.getHeights().size(); ++i) {
        // The index modulo the width of 4 is the column, so every row reads 0, 0.25, 0.5, 0.75.
        field.getHeights()[i] = 0.25f * static_cast<float>(i % 4);
    }
    field.computeNormal(Vector(1, 1), 3);
    const Vector normal = field.getNormal(Vector(1, 1));
    // The vector (-0.75, 0, 1) is 1.25 long, which gives -0.6 and 0.8.
    EXPECT_NEAR(normal.getX(), -0.6f, 1e-5f);
    EXPECT_NEAR(normal.getY(), 0, 1e-5f);
    EXPECT_NEAR(normal.getZ(), 0.8f, 1e-5f);
    // The tangent is derived from the stored normal, so the normal has to be computed first.
    field.computeTangent(Vector(1, 1));
    EXPECT_EQ(field.getTangent(Vector(1, 1)), normal.cross(Vector(0, 1, 0)));
}

TEST(HeightfieldRangeTest, StretchesScalesAndQuantizesWithinZeroAndOne) {
    Heightfield field("", "");
    field.setSize(Vector(3, 1, 0, 1));
    field.getHeights() = {0.25f, 0.5f, 0.75f};
    // The lowest height goes to 0 and the highest to 1: 0.5 becomes (0.5 - 0.25) / 0.5 = 0.5.
    // Scaling that by 3 would give 1.5 and is held at 1.
    field.normalizeHeights();
    EXPECT_EQ(field.getHeights(), (std::vector<float>{0, 0.5f, 1}));
    field.scaleHeight(Vector(1, 0), 3);
    EXPECT_FLOAT_EQ(field.getHeight(Vector(1, 0)), 1);
    field.getHeights() = {0.2f, 0.5f, 0.7f};
    // Heights go to the nearest multiple of the step: with a step of 1, 0.2 falls to 0 while 0.5
    // and 0.7 rise to 1.
    field.quantize(1);
    EXPECT_EQ(field.getHeights(), (std::vector<float>{0, 1, 1}));
    // One height has nothing to stretch.
    field.getHeights() = {0.4f, 0.4f, 0.4f};
    // With equal heights the span is 0 and cannot be divided by, so they stay as they are.
    field.normalizeHeights();
    EXPECT_EQ(field.getHeights(), (std::vector<float>{0.4f, 0.4f, 0.4f}));
}

}  // namespace
}  // namespace veltrane::client::scene
