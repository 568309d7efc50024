/*
 * Checks the two pictures and the font that UpdaterResources registers for the updater window. The
 * first test reads the built-in bytes directly: readHeader() takes the fixed fields at the start
 * of a PNG through bigEndian(), and readFile() fetches the installed glyph sheet for a comparison
 * byte by byte. The second test goes through the texture and font managers, filling the names with
 * other content first, so that the sizes and widths found afterwards can only come from the
 * built-in resources.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Nuvra/Video/Font.h"
#include "Nuvra/Video/FontManager.h"
#include "Nuvra/Video/Tests/Support/InstalledResourceTest.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/BuildPaths.h"
#include "Veltrane/Client/GUI/UpdaterPictures.h"
#include "Veltrane/Client/GUI/UpdaterResources.h"

namespace veltrane::client::gui {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;

struct PNGHeader {
    std::uint32_t width;
    std::uint32_t height;
    unsigned int bitDepth;
    unsigned int colourType;
};

// PNG stores its integers with the highest byte first. Each byte is widened before its shift, so
// that a high bit in the first one cannot run into the sign of an int. The bytes 0, 0, 2, 0 give 2
// << 8 = 512.
std::uint32_t bigEndian(const unsigned char* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 |
           bytes[3];
}

// The signature, then the IHDR chunk first, as every PNG file begins.
PNGHeader readHeader(const unsigned char* file, unsigned int size) {
    const std::string signature = "\x89PNG\r\n\x1a\n";
    // 33 bytes are the signature (8) and the whole IHDR chunk: length (4), type (4), data (13) and
    // checksum (4).
    EXPECT_GT(size, 33u);
    // Building the string from a range turns each unsigned byte into a char, so that 0x89 compares
    // equal to the literal's first character.
    EXPECT_EQ(std::string(file, file + 8), signature);
    EXPECT_EQ(std::string(file + 12, file + 16), "IHDR");
    return {bigEndian(file + 16), bigEndian(file + 20), file[24], file[25]};
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, which then fails the caller's comparison.
std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

class UpdaterResourcesTest : public nuvra::video::test::InstalledResourceTest {
protected:
    nuvra::video::TextureManager& textures() {
        return Singleton<nuvra::video::TextureManager>::getInstance();
    }
    nuvra::video::FontManager& fonts() { return Singleton<nuvra::video::FontManager>::getInstance(); }
};

TEST_F(UpdaterResourcesTest, TheBuiltInPicturesAreAnRGBBackgroundAndTheRGBAGlyphSheetOfTheData) {
    const PNGHeader background = readHeader(UPDATER_PICTURE, UPDATER_PICTURE_SIZE);
    EXPECT_EQ(background.width, 512u);
    EXPECT_EQ(background.height, 384u);
    EXPECT_EQ(background.bitDepth, 8u);
    EXPECT_EQ(background.colourType, 2u);
    const PNGHeader glyphs = readHeader(GLYPH_SHEET_PICTURE, GLYPH_SHEET_PICTURE_SIZE);
    EXPECT_EQ(glyphs.width, 256u);
    EXPECT_EQ(glyphs.height, 256u);
    EXPECT_EQ(glyphs.bitDepth, 8u);
    EXPECT_EQ(glyphs.colourType, 6u);
    // The installed data's glyph sheet is the same file, so either may be the one registered.
    EXPECT_EQ(std::string(GLYPH_SHEET_PICTURE, GLYPH_SHEET_PICTURE + GLYPH_SHEET_PICTURE_SIZE),
              readFile(test::sourcePath("Data/Textures/ZeroThrees.png")));
}

TEST_F(UpdaterResourcesTest, TheyReplaceWhatWasRegisteredUnderTheirNames) {
    writeFourColourSquare("Data/Textures/Square.png");
    for (const char* name : {"tUpdater", "tZeroThrees"}) {
        textures().add(name, new nuvra::video::Texture(name, path("Data/Textures/Square.png")));
    }
    // This font differs from the built-in one in its size, 8 against 16, so a registration that
    // kept the old entry would show below.
    writeFile("Data/Fonts/Other.fnt", "Size = 8\nTexture = tZeroThrees\n65 = 3\n");
    fonts().add("fntZeroThrees", new nuvra::video::Font("fntZeroThrees", path("Data/Fonts/Other.fnt")));

    UpdaterResources::addTextures();
    UpdaterResources::addFont();

    EXPECT_EQ(textures().get("tUpdater").getSize(), Vector(512, 384, 0, 1));
    EXPECT_EQ(textures().get("tUpdater").getFormat(), nuvra::video::Texture::RGB);
    EXPECT_EQ(textures().get("tZeroThrees").getSize(), Vector(256, 256, 0, 1));
    EXPECT_EQ(textures().get("tZeroThrees").getFormat(), nuvra::video::Texture::RGBA);
    const nuvra::video::Font& font = fonts().get("fntZeroThrees");
    EXPECT_EQ(font.getGlyphOffsetX(), 1);
    EXPECT_EQ(font.getGlyphOffsetY(), 3);
    EXPECT_EQ(font.getSize(), 16);
    EXPECT_EQ(font.getTexture(), "tZeroThrees");
    // Fatal, because the loop below indexes the widths up to code 230.
    ASSERT_EQ(font.getGlyphWidths().size(), 256u);
    // Each width with the modifier of 1: the control codes 6, the blank 3, "W", "w" 11 and code 230 13.
    for (const auto& [code, width] : {std::pair{0, 7}, {31, 7}, {32, 4}, {87, 12}, {119, 12}, {230, 14}}) {
        EXPECT_EQ(font.getGlyphWidths()[code], width) << code;
    }
    EXPECT_EQ(font.getWidth("Veltrane", 16), 59);
}

}  // namespace
}  // namespace veltrane::client::gui
