// The ground's height tiles and the settlements' names as the game uses them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "Nuvra/Video/Font.h"
#include "Nuvra/Video/FontManager.h"
#include "Nuvra/Video/Tests/Support/BuiltInFont.h"
#include "Nuvra/Video/Tests/Support/WindowTest.h"
#include "Nuvra/Video/Text.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/BuildPaths.h"

namespace nuvra::video::test {
namespace {

// Checks the height tiles as raw bytes and measures the settlements' names with the engine's
// fonts. The tile test needs no window and reads each file whole through this helper, which
// returns an empty string if the file can't be opened, so the size check also catches a missing
// tile. The name tests run on the window fixture and register the built-in font before they ask
// for any font.
std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(GeneratedTileTest, TilesAreDistinctSixteenBySixteenHills) {
    std::set<std::string> tiles;
    for (int number = 0; number < 10; ++number) {
        const std::string name = "Ground" + std::to_string(number);
        const std::string tile = readFile(veltrane::test::sourcePath("Data/Heightfields/" + name + ".hfd"));
        // One byte for each of 16 * 16 samples; asserted because the code below indexes up to 255.
        ASSERT_EQ(tile.size(), 256u) << name;
        // Plain char may be signed, and a height of 200 would then sort below 100, so the bytes
        // are compared as unsigned.
        const auto [low, high] = std::minmax_element(tile.begin(), tile.end(), [](char a, char b) {
            return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
        });
        EXPECT_GE(static_cast<unsigned char>(*high) - static_cast<unsigned char>(*low), 100) << name;
        // Smooth: no inner sample stands out of its four neighbours' mean by a quarter of the range.
        const auto at = [&](int row, int column) {
            // Samples lie row by row: row 2, column 3 is byte 35.
            return static_cast<unsigned char>(tile[row * 16 + column]);
        };
        const double range = static_cast<unsigned char>(*high) - static_cast<unsigned char>(*low);
        // The outermost samples are left out because they lack one or two of the four neighbours.
        for (int row = 1; row < 15; ++row) {
            for (int column = 1; column < 15; ++column) {
                const double mean =
                    (at(row - 1, column) + at(row + 1, column) + at(row, column - 1) + at(row, column + 1)) /
                    4.0;
                // With a range of 100, a sample must differ from the mean by less than 25.
                EXPECT_LT(std::abs(at(row, column) - mean), range / 4)
                    << name << " at " << column << ", " << row;
            }
        }
        tiles.insert(tile);
    }
    // Whole contents were collected, so two identical tiles would leave fewer than ten.
    EXPECT_EQ(tiles.size(), 10u);
}

class SettlementNameTest : public WindowTest {};

// The names stand in a 128-pixel frame at size 16.
TEST_F(SettlementNameTest, EveryNameFitsItsFrame) {
    registerBuiltInFont();
    const Font& font = core::Singleton<FontManager>::getInstance().get(Text::DEFAULT_FONT);
    std::map<std::string, std::string> names;
    std::ifstream table(veltrane::test::sourcePath("Data/Languages/English.lng"));
    for (std::string line; std::getline(table, line);) {
        const std::size_t equals = line.find(" = ");
        // The rfind at position 0 tests for the prefix only; lines without the separator are
        // passed over.
        if (line.rfind("lCity", 0) == 0 && equals != std::string::npos) {
            // Skips the three characters of " = ". A repeated key keeps its last value.
            names[line.substr(0, equals)] = line.substr(equals + 3);
        }
    }
    for (int number = 0; number < 100; ++number) {
        const std::string key = "lCity" + std::to_string(number);
        // Checked first, since names[key] would quietly insert an empty name, which fits any
        // frame.
        ASSERT_EQ(names.count(key), 1u) << key;
        // The limit leaves 8 of the frame's 128 pixels free.
        EXPECT_LE(font.getWidth(names[key], 16), 120.0f) << key << " \"" << names[key] << "\"";
    }
}

TEST_F(SettlementNameTest, TheOutlinedFontMeasuresAsTheBuiltInOne) {
    registerBuiltInFont();
    core::Singleton<TextureManager>::getInstance().addDirectory(veltrane::test::sourcePath("Data/Textures/"));
    FontManager& fonts = core::Singleton<FontManager>::getInstance();
    fonts.addDirectory(veltrane::test::sourcePath("Data/Fonts/"));
    const Font& outlined = fonts.get(Text::DEFAULT_OUTLINE_FONT);
    const std::string sample = "Amberfield, 10 Seconds Remaining!";
    // Rules out two fonts agreeing only because both measure nothing.
    EXPECT_GT(outlined.getWidth(sample, 16), 0.0f);
    // Compared exactly, so text can switch between the two fonts without its layout moving.
    EXPECT_EQ(outlined.getWidth(sample, 16), fonts.get(Text::DEFAULT_FONT).getWidth(sample, 16));
    for (const std::string& line : getLogLines()) {
        EXPECT_EQ(line.find("Warning"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace nuvra::video::test
