#pragma once

#include <string>

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Core/StringManager.h"

namespace veltrane::client::gui {

// The text of the current language under the key; a missing key is the
// string table's error.
inline const std::string& languageText(const std::string& key) {
    return nuvra::core::Singleton<nuvra::core::StringManager>::getInstance().get(key);
}

}  // namespace veltrane::client::gui
