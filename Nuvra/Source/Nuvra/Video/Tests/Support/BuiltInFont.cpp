/*
 * Adds a texture and a font to the shared managers that text drawing uses. Each resource is
 * registered under the same name its constructor gets, the sheet "tZeroThrees" before the font.
 */
#include "Nuvra/Video/Tests/Support/BuiltInFont.h"

#include "Nuvra/Video/Font.h"
#include "Nuvra/Video/FontManager.h"
#include "Nuvra/Video/Text.h"
#include "Nuvra/Video/Texture.h"
#include "Nuvra/Video/TextureManager.h"
#include "Nuvra/Video/ZeroThreesFont.h"
#include "Support/BuildPaths.h"

namespace nuvra::video::test {

void registerBuiltInFont() {
    core::Singleton<TextureManager>::getInstance().add(
        "tZeroThrees",
        new Texture("tZeroThrees", veltrane::test::sourcePath("Data/Textures/ZeroThrees.png")));
    core::Singleton<FontManager>::getInstance().add(
        Text::DEFAULT_FONT, new Font(Text::DEFAULT_FONT, ZERO_THREES_FONT, ZERO_THREES_FONT_SIZE));
}

}  // namespace nuvra::video::test
