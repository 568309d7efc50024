#pragma once

#include "Nuvra/GUI/Panel.h"

namespace veltrane::client::gui {

// A server refused the client's version: the version is marked outdated,
// the updater's checksum cache goes, so the next start checks every file,
// both server connections close, the sender and the wait overlay are hidden,
// and the message box explains it, leading back to the main menu.
void handleOutdatedVersion(nuvra::gui::Panel* sender);

}  // namespace veltrane::client::gui
