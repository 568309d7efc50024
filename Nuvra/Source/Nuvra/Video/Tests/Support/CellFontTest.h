#pragma once

#include <string>

#include "Nuvra/Video/Tests/Support/InstalledResourceTest.h"
#include "Support/ScreenImage.h"

namespace nuvra::video::test {

// An installed resource test with "the test font" registered: "fntTest"
// (Data/Fonts/Test.fnt), nominal size 16, glyph offset 0, every small letter
// 8 wide, the blank 4 and "." 3, drawn from the glyph sheet "tSheet"
// (Data/Textures/Sheet.png). Each cell of that sheet is filled with one
// colour that names its character (cellColor), so a pixel read back in the
// middle of a square tells which character was drawn there.
class CellFontTest : public InstalledResourceTest {
protected:
    static constexpr const char* FONT = "fntTest";
    static constexpr const char* SHEET = "tSheet";

    void SetUp() override;

    // Column c % 16 and row c / 16 of the sheet: (16 x column + 8, 16 x row + 8, 255), opaque.
    static veltrane::test::Pixel cellColor(unsigned char character);
    // The font file text of the test font, for a test that registers it under another name too.
    static std::string fontText();
    // Writes Data/Fonts/<stem>.fnt, for a test to load.
    void writeFont(const std::string& stem, const std::string& contents) const;
};

}  // namespace nuvra::video::test
