#pragma once

#include <string>

#include "Nuvra/Video/Text.h"

namespace veltrane::client::gui {

// The text of the key in the current language; a missing key is the string
// table's error.
std::string languageText(const std::string& key);
// The characters as a text with their markup applied, for the program's own
// texts; bad markup is the text's error.
nuvra::video::Text markedUp(const std::string& characters);

}  // namespace veltrane::client::gui
