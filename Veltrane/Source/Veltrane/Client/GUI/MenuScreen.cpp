#include "Veltrane/Client/GUI/MenuScreen.h"

#include "Nuvra/Video/Display.h"

namespace veltrane::client::gui {

MenuScreen::MenuScreen()
    : Container(nuvra::core::Vector(0, 0, 0, 1),
                nuvra::core::Singleton<nuvra::video::Display>::getInstance().getVirtualResolution()),
      settingsPanel(std::make_unique<SettingsPanel>(nullptr, true)) {
    add(settingsPanel.get());
    setShown(false, true);
    setAlpha(0);
}

MenuScreen::~MenuScreen() { remove(settingsPanel.get()); }

}  // namespace veltrane::client::gui
