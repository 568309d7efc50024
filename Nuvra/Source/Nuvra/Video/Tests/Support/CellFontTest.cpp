/*
 * Makes a font whose glyphs can be told apart by colour. SetUp paints the sheet in memory, writes
 * it and the font text into the temporary installation, then adds both folders to the managers.
 * cellColor serves as paint and as expected value alike.
 */
#include "Nuvra/Video/Tests/Support/CellFontTest.h"

#include <cstdint>
#include <vector>

#include "Nuvra/Video/FontManager.h"
#include "Nuvra/Video/TextureManager.h"

namespace nuvra::video::test {

using veltrane::test::Pixel;

namespace {

constexpr int SHEET_SIDE = 256;
constexpr int CELL_SIDE = SHEET_SIDE / 16;

}  // namespace

std::string CellFontTest::fontText() {
    std::string text = "Size = 16\nGlyphOffsetX = 0\nTexture = tSheet\n32 = 4\n46 = 3\n";
    // Each letter is written by its code: 'a' gives "97 = 8" and 'z' gives "122 = 8".
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        text += std::to_string(static_cast<int>(letter)) + " = 8\n";
    }
    return text;
}

void CellFontTest::SetUp() {
    // Must come first: it enters Binaries, against which the "../Data/" paths below resolve.
    InstalledResourceTest::SetUp();
    std::vector<std::uint8_t> samples;
    samples.reserve(SHEET_SIDE * SHEET_SIDE * 4);
    for (int y = 0; y < SHEET_SIDE; ++y) {
        for (int x = 0; x < SHEET_SIDE; ++x) {
            // Pixel (20, 100) lies in column 1, row 6, so it belongs to character 6 * 16 + 1 = 97,
            // 'a'.
            const Pixel cell = cellColor(static_cast<unsigned char>(y / CELL_SIDE * 16 + x / CELL_SIDE));
            samples.insert(samples.end(), {cell.red, cell.green, cell.blue, 255});
        }
    }
    writeImage("Data/Textures/Sheet.png", SHEET_SIDE, SHEET_SIDE, veltrane::test::PNGLayout::RGBA, samples);
    writeFont("Test", fontText());
    core::Singleton<TextureManager>::getInstance().addDirectory("../Data/Textures/");
    core::Singleton<FontManager>::getInstance().addDirectory("../Data/Fonts/");
}

Pixel CellFontTest::cellColor(unsigned char character) {
    // For 'a' this gives (24, 104, 255); the largest value, 248, still fits a byte.
    return Pixel{static_cast<std::uint8_t>(16 * (character % 16) + 8),
                 static_cast<std::uint8_t>(16 * (character / 16) + 8), 255};
}

void CellFontTest::writeFont(const std::string& stem, const std::string& contents) const {
    writeFile("Data/Fonts/" + stem + ".fnt", contents);
}

}  // namespace nuvra::video::test
