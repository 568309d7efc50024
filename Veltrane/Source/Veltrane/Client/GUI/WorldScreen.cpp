#include "Veltrane/Client/GUI/WorldScreen.h"

#include "Nuvra/Video/Display.h"

namespace veltrane::client::gui {

WorldScreen::WorldScreen()
    : Container(nuvra::core::Vector(0, 0, 0, 1),
                nuvra::core::Singleton<nuvra::video::Display>::getInstance().getVirtualResolution()),
      chatPanel(std::make_unique<ChatPanel>()),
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
