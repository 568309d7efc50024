/*
 * Fetches texts from the string table by key and turns characters into a text object whose markup
 * has been parsed.
 */
#include "Veltrane/Client/GUI/LanguageText.h"

#include "Nuvra/Core/StringManager.h"

namespace veltrane::client::gui {

std::string languageText(const std::string& key) {
    return nuvra::core::Singleton<nuvra::core::StringManager>::getInstance().get(key);
}

nuvra::video::Text markedUp(const std::string& characters) {
    nuvra::video::Text text(characters);
    text.parse();
    return text;
}

}  // namespace veltrane::client::gui
