#include "Veltrane/Client/GUI/MenuScreen.h"

namespace veltrane::client::gui {

MenuScreen::MenuScreen() : settingsPanel(std::make_unique<SettingsPanel>(nullptr, true)) {
    add(settingsPanel.get());
    setShown(false, true);
    setAlpha(0);
}

MenuScreen::~MenuScreen() { remove(settingsPanel.get()); }

}  // namespace veltrane::client::gui
