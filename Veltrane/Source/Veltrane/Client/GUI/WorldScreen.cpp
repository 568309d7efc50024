#include "Veltrane/Client/GUI/WorldScreen.h"

namespace veltrane::client::gui {

WorldScreen::WorldScreen()
    : chatPanel(std::make_unique<ChatPanel>()),
      settingsPanel(std::make_unique<SettingsPanel>(nullptr, false)) {
    add(chatPanel.get());
    add(settingsPanel.get());
    setShown(false, true);
    setAlpha(0);
}

WorldScreen::~WorldScreen() {
    remove(settingsPanel.get());
    remove(chatPanel.get());
}

}  // namespace veltrane::client::gui
