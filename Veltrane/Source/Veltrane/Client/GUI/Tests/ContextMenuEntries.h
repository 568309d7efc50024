#pragma once

#include <string>

#include "Nuvra/GUI/ContextMenu.h"

namespace veltrane::client::gui::test {

// A press on the menu's entry of that name, on its hit area as the pointer
// makes it; a test failure when no entry has the name.
void pressContextMenuEntry(nuvra::gui::ContextMenu& menu, const std::string& name);

}  // namespace veltrane::client::gui::test
