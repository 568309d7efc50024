#pragma once

#include "Nuvra/GUI/Panel.h"

namespace veltrane::client::gui {

// The settings dialog bound to the settings by name; closing it shows the
// panel it returns to. The world screen's copy has no "Player" tab.
class SettingsPanel : public nuvra::gui::Panel {
public:
    static constexpr float WIDTH = 435;
    static constexpr float HEIGHT = 405;

    // Hidden and transparent until a menu shows it.
    SettingsPanel(nuvra::gui::Panel* returnPanel, bool withPlayerTab);

    // The controls take the current settings again, after a setting changed
    // outside the panel (the full-screen hot key).
    void refresh();

    nuvra::gui::Panel* getReturnPanel() const { return returnPanel; }
    bool hasPlayerTab() const { return withPlayerTab; }
    // How often the controls were refreshed.
    unsigned int getRefreshCount() const { return refreshCount; }

private:
    nuvra::gui::Panel* returnPanel;
    bool withPlayerTab;
    unsigned int refreshCount = 0;
};

}  // namespace veltrane::client::gui
