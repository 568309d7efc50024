#include "Veltrane/Client/GUI/LanguageText.h"

#include "Nuvra/Core/StringManager.h"

namespace veltrane::client::gui {

std::string languageText(const std::string& key) {
    return nuvra::core::Singleton<nuvra::core::StringManager>::getInstance().get(key);
}

}  // namespace veltrane::client::gui
