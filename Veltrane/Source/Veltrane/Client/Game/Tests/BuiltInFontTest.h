#pragma once

#include "Nuvra/Video/Font.h"
#include "Nuvra/Video/FontManager.h"
#include "Nuvra/Video/Tests/Support/WindowTest.h"
#include "Nuvra/Video/Text.h"
#include "Nuvra/Video/Texture.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/BuildPaths.h"
#include "Veltrane/Client/Game/ZeroThreesFont.h"

namespace veltrane::client::game::test {

// A window test with the built-in font made from memory as the client makes
// it, with its glyph sheet from the repository's Data/.
class BuiltInFontTest : public nuvra::video::test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        nuvra::core::Singleton<nuvra::video::TextureManager>::getInstance().add(
            "tZeroThrees", new nuvra::video::Texture(
                               "tZeroThrees", veltrane::test::sourcePath("Data/Textures/ZeroThrees.png")));
        nuvra::core::Singleton<nuvra::video::FontManager>::getInstance().add(
            nuvra::video::Text::DEFAULT_FONT,
            new nuvra::video::Font(nuvra::video::Text::DEFAULT_FONT, ZERO_THREES_FONT,
                                   ZERO_THREES_FONT_SIZE));
    }
};

}  // namespace veltrane::client::game::test
