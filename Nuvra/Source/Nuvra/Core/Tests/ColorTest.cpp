/*
 * Checks the named constants of Color, its component access, its text form and its hash. The
 * palette table pairs each listed constant with its name and expected value, and both the first
 * and the last test run through it. A row added there also changes the map size that the last test
 * expects.
 */
#include <gtest/gtest.h>

#include <boost/functional/hash.hpp>
#include <sstream>
#include <unordered_map>

#include "Nuvra/Core/Color.h"
#include "Nuvra/Core/LexicalCast.h"

namespace nuvra::core {
namespace {

// Read during this file's own static initialisation, as static palettes elsewhere do.
const Color tealAtStaticInitialisation = Color::Teal;

// The reference reaches the constant itself, while the expected value is built separately from
// numbers.
struct NamedColor {
    const char* name;
    const Color& color;
    Color expected;
};

const NamedColor palette[] = {
    {"Black", Color::Black, Color(0, 0, 0, 1)},
    {"Blue", Color::Blue, Color(0, 0.5f, 1, 1)},
    {"DarkGray", Color::DarkGray, Color(0.330000013f, 0.330000013f, 0.330000013f, 1)},
    {"Gray", Color::Gray, Color(0.5f, 0.5f, 0.5f, 1)},
    {"Green", Color::Green, Color(0, 0.75f, 0, 1)},
    {"None", Color::None, Color(-1, -1, -1, 1)},
    {"Purple", Color::Purple, Color(0.75f, 0, 0.75f, 1)},
    {"Red", Color::Red, Color(0.75f, 0, 0, 1)},
    {"Teal", Color::Teal, Color(0, 0.75f, 0.75f, 1)},
    {"White", Color::White, Color(1, 1, 1, 1)},
    {"Yellow", Color::Yellow, Color(0.75f, 0.75f, 0, 1)},
};

TEST(ColorTest, ConstantsHoldThePaletteAndNoneDiffersFromEveryColour) {
    for (const NamedColor& entry : palette) {
        EXPECT_TRUE(entry.color == entry.expected) << entry.name << " is " << entry.color;
        // Compares two truth values: the row named None must equal Color::None, and no other row
        // may.
        EXPECT_EQ(entry.color == Color::None, std::string(entry.name) == "None") << entry.name;
    }
}

TEST(ColorTest, ConstantsAreReadyBeforeOtherStaticObjects) {
    EXPECT_TRUE(tealAtStaticInitialisation == Color(0, 0.75f, 0.75f, 1)) << tealAtStaticInitialisation;
}

TEST(ColorTest, SetRGBKeepsAlpha) {
    Color color(0.1f, 0.2f, 0.3f, 0.5f);
    color.setRGB(1, 0.75f, 0);
    EXPECT_TRUE(color == Color(1, 0.75f, 0, 0.5f)) << color;
    color[3] = 0.25f;
    // The write through the index must show up in the raw data, with alpha as the fourth
    // component.
    EXPECT_EQ(color.getData()[3], 0.25f);
    // Only alpha differs here, so equality has to take it into account.
    EXPECT_FALSE(color == Color(1, 0.75f, 0, 0.5f));
}

TEST(ColorTest, TextFormUsesTheStreamDefaultSixDigits) {
    EXPECT_EQ(toString(Color::White), "(1, 1, 1, 1)");
    // The stored 0.330000013 rounds to 0.330000 at six significant digits, and the stream drops
    // the trailing zeros.
    EXPECT_EQ(toString(Color::DarkGray), "(0.33, 0.33, 0.33, 1)");
    std::ostringstream stream;
    stream << Color::None;
    EXPECT_EQ(stream.str(), "(-1, -1, -1, 1)");
}

TEST(ColorTest, EqualColoursHashEqualAndKeyAMap) {
    EXPECT_EQ(hash_value(Color(0.5f, 0.5f, 0.5f, 1)), hash_value(Color::Gray));
    // Negative zero equals zero but has a different bit pattern, so a hash of the raw bits would
    // give equal colours different hashes.
    EXPECT_EQ(hash_value(Color(0.0f, 0, 0, 1)), hash_value(Color(-0.0f, 0, 0, 1)));
    EXPECT_NE(hash_value(Color::Red), hash_value(Color::Green));

    struct ColorEqual {
        bool operator()(const Color& a, const Color& b) const { return a == b; }
    };
    std::unordered_map<Color, char, boost::hash<Color>, ColorEqual> letters;
    for (const NamedColor& entry : palette) {
        letters.emplace(entry.color, entry.name[0]);
    }
    // emplace skips a key that is already there, so eleven entries for eleven rows show that no
    // two colours are equal.
    EXPECT_EQ(letters.size(), 11u);
    // A freshly built colour finds the entry of Teal, so lookup goes by value and not by object.
    EXPECT_EQ(letters.at(Color(0, 0.75f, 0.75f, 1)), 'T');
}

}  // namespace
}  // namespace nuvra::core
