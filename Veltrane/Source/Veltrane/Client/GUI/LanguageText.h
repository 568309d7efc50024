#pragma once

#include <string>

namespace veltrane::client::gui {

// The text of the key in the current language; a missing key is the string
// table's error.
std::string languageText(const std::string& key);

}  // namespace veltrane::client::gui
