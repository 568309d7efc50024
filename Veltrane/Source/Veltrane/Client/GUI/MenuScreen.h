#pragma once

#include <memory>

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/GUI/Screen.h"
#include "Veltrane/Client/GUI/SettingsPanel.h"

namespace veltrane::client::gui {

// The screen of the menus, which creates and owns every menu panel. So far
// it holds the settings panel.
class MenuScreen : public nuvra::gui::Screen, public nuvra::core::Singleton<MenuScreen> {
public:
    // Hidden and transparent until the curtain shows it.
    MenuScreen();
    ~MenuScreen() override;

    SettingsPanel* getSettingsPanel() const { return settingsPanel.get(); }

private:
    std::unique_ptr<SettingsPanel> settingsPanel;
};

}  // namespace veltrane::client::gui
