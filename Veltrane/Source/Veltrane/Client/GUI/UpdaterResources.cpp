/*
 * Wraps the built-in picture and font bytes in new Texture and Font objects and registers each
 * with its manager under the object's own name.
 */
#include "Veltrane/Client/GUI/UpdaterResources.h"

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Video/Font.h"
#include "Nuvra/Video/FontManager.h"
#include "Nuvra/Video/Text.h"
#include "Nuvra/Video/Texture.h"
#include "Nuvra/Video/TextureManager.h"
#include "Nuvra/Video/ZeroThreesFont.h"
#include "Veltrane/Client/GUI/UpdaterPictures.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Singleton;

// UpdaterScreen asks for its background by this same name, so the two must change together.
const std::string BACKGROUND = "tUpdater";
const std::string GLYPH_SHEET = "tZeroThrees";

void addTexture(const std::string& name, const unsigned char* picture, unsigned int size) {
    Singleton<nuvra::video::TextureManager>::getInstance().add(
        name, new nuvra::video::Texture(name, picture, size));
}

}  // namespace

void UpdaterResources::addTextures() {
    addTexture(BACKGROUND, UPDATER_PICTURE, UPDATER_PICTURE_SIZE);
    addTexture(GLYPH_SHEET, GLYPH_SHEET_PICTURE, GLYPH_SHEET_PICTURE_SIZE);
}

void UpdaterResources::addFont() {
    // The name is taken from Text's default font, so a change of that constant carries over here.
    const std::string name = nuvra::video::Text::DEFAULT_FONT;
    Singleton<nuvra::video::FontManager>::getInstance().add(
        name,
        new nuvra::video::Font(name, nuvra::video::ZERO_THREES_FONT, nuvra::video::ZERO_THREES_FONT_SIZE));
}

}  // namespace veltrane::client::gui
