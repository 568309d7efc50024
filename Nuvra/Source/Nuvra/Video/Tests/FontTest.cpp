/*
 * Checks how a font description becomes a size, a texture name, offsets and 256 glyph widths, and
 * how those widths scale into text widths. The cases write a .fnt file through the fixture and
 * construct a Font from it, or hand over bytes in memory, and then read the getters. Bad lines are
 * tried both by direct construction and by the FontManager's directory scan, because the scan adds
 * the file name to the message. Log lines are counted too, which tells an entry skipped in silence
 * from one that is reported.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Nuvra/Video/Font.h"
#include "Nuvra/Video/FontManager.h"
#include "Nuvra/Video/Tests/Support/CellFontTest.h"

namespace nuvra::video::test {
namespace {

using core::Singleton;

class FontTest : public CellFontTest {
protected:
    // The font of a file written under Data/Fonts/.
    std::unique_ptr<Font> fontOf(const std::string& contents) {
        // The same file name serves each call, so a font has to be read before the next call. The
        // constructor does that.
        writeFont("Read", contents);
        return std::make_unique<Font>("fntRead", path("Data/Fonts/Read.fnt"));
    }
};

TEST_F(FontTest, TheFileSetsSizeTextureAndWidthsWithTheModifierSoFar) {
    const auto font =
        fontOf("// A font\nSize = 20\nGlyphWidthModifier = 2\n65 = 10\n\n66 = 7\n300 = 5\nTexture = tSheet");
    EXPECT_EQ(font->getSize(), 20);
    EXPECT_EQ(font->getTexture(), "tSheet");
    EXPECT_EQ(font->getGlyphWidths().size(), 256u);
    EXPECT_EQ(font->getGlyphWidths()[65], 12);
    EXPECT_EQ(font->getGlyphWidths()[66], 9);
    EXPECT_EQ(font->getGlyphWidths()[67], 0);
    EXPECT_EQ(font->getGlyphOffsetX(), 0);
    // Each character is rounded on its own: 18 + 13.5 at 30, 6 + 4.5 at 10.
    EXPECT_EQ(font->getWidth("AB", 30), 32);
    // Widths scale by the asked size over the font's own: 12 * 10 / 20 = 6 and 9 * 10 / 20 = 4.5,
    // which rounds up to 5.
    EXPECT_EQ(font->getWidth("AB", 10), 11);
    EXPECT_EQ(font->getWidth('A', 30), 18);
    EXPECT_EQ(font->getWidth("", 30), 0);
    // Code 300 was skipped without a word.
    EXPECT_EQ(countLogLines("Warning"), 0);

    // The modifier counts only for the lines after it; a later line replaces an earlier one.
    const auto later =
        fontOf("GlyphOffsetX = 1.5\nGlyphOffsetY = 3\n65 = 5\n65 = 10\nGlyphWidthModifier = 2\n233 = 7\n");
    // Both lines for 65 stand before the modifier, so the later 10 stays 10, while 233 comes after
    // it and gets 7 + 2 = 9.
    EXPECT_EQ(later->getGlyphWidths()[65], 10);
    EXPECT_EQ(later->getGlyphWidths()[233], 9);
    EXPECT_EQ(later->getGlyphOffsetX(), 1.5f);
    EXPECT_EQ(later->getGlyphOffsetY(), 3);
    // Bytes above 127 measure with their own entries, however char is signed.
    EXPECT_EQ(later->getWidth(static_cast<char>(233), 16), 9);
    // -23 and 233 are the same byte, as 256 - 23 = 233. The file sets no size, so the default of
    // 16 leaves the width unscaled.
    EXPECT_EQ(later->getWidth(std::string(1, static_cast<char>(-23)), 16), 9);

    // Windows line ends are line ends.
    EXPECT_EQ(fontOf("Size = 20\r\n65 = 4\r\n")->getGlyphWidths()[65], 4);
}

TEST_F(FontTest, FromMemoryExactlyTheGivenBytesAreRead) {
    const std::string text = "Size = 20\n65 = 10";
    // The length stops one byte short, so the last line reads "65 = 1". A reader that looked for
    // the terminating zero instead would find 10.
    const Font font("fntMemory", text.data(), static_cast<unsigned int>(text.size() - 1));
    EXPECT_EQ(font.getSize(), 20);
    EXPECT_EQ(font.getGlyphWidths()[65], 1);
    EXPECT_EQ(font.getTexture(), "");
    EXPECT_EQ(Font("fntEmpty", nullptr, 0).getSize(), 16);
}

TEST_F(FontTest, BadLinesFailConstructionAndRegisterNoFont) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        // The blank before the comment stays in the value.
        {"Size = 16\n66 = 7 // comment\n", "Casting of \"7 \" failed."},
        {"Q = 5\n", "Casting of \"Q\" failed."},
        {"[Widths]\n", "Casting of \"[Widths]\" failed."},
        {"Size\n", "Casting of \"\" failed."},
        {"Texture = tNone\n", "\"tNone\" does not exist."},
    };
    for (const auto& [contents, message] : cases) {
        SCOPED_TRACE(contents);
        writeFont("Bad", contents);
        EXPECT_NE(failureOf([&] { Font("fntBad", path("Data/Fonts/Bad.fnt")); }).find(message),
                  std::string::npos);
        // The directory scan names the file the failure is about.
        const std::string scanned = message.substr(0, message.size() - 1) + " in \"../Data/Fonts/Bad.fnt\".";
        FontManager& fonts = Singleton<FontManager>::getInstance();
        // The scan puts the file name before the full stop, which is why the expected text drops
        // the message's last character first.
        EXPECT_NE(failureOf([&] { fonts.addDirectory("../Data/Fonts/"); }).find(scanned), std::string::npos);
        EXPECT_EQ(fonts.find("fntBad"), nullptr);
    }
}

TEST_F(FontTest, AFileThatDoesNotOpenLeavesAWarningAndTheDefaults) {
    const std::string missing = path("Data/Fonts/X.fnt");
    const Font font("fntX", missing);
    EXPECT_EQ(countLogLines("Font::load()"), 1);
    EXPECT_EQ(countLogLines("Warning: Could not load \"fntX\" from file \"" + missing + "\"."), 1);
    EXPECT_EQ(font.getSize(), 16);
    EXPECT_EQ(font.getGlyphWidths(), std::vector<float>(256, 0.0f));
    EXPECT_EQ(font.getWidth("abc", 16), 0);

    // An empty path means there is no file to look for, so unlike a path that does not open it
    // must not add a single log line.
    const long linesBefore = static_cast<long>(getLogLines().size());
    const Font unnamed("fntNothing", "");
    EXPECT_EQ(static_cast<long>(getLogLines().size()), linesBefore);
    EXPECT_EQ(unnamed.getSize(), 16);
    EXPECT_EQ(unnamed.getTexture(), "");
}

TEST_F(FontTest, TheTestFontIsRegisteredFromItsFolder) {
    const Font& font = Singleton<FontManager>::getInstance().get(FONT);
    EXPECT_EQ(font.getTexture(), SHEET);
    EXPECT_EQ(font.getWidth("abcd", 16), 32);
    EXPECT_EQ(font.getWidth("a b.", 16), 23);
}

}  // namespace
}  // namespace nuvra::video::test
