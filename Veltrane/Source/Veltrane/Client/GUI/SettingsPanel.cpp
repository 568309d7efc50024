#include "Veltrane/Client/GUI/SettingsPanel.h"

#include "Nuvra/Core/StringManager.h"

namespace veltrane::client::gui {

SettingsPanel::SettingsPanel(nuvra::gui::Panel* returnPanel, bool withPlayerTab)
    : Panel(nuvra::core::Vector(0, 0, 0, 1), nuvra::core::Vector(WIDTH, HEIGHT, 0, 1),
            nuvra::core::Singleton<nuvra::core::StringManager>::getInstance().get("lSettings")),
      returnPanel(returnPanel),
      withPlayerTab(withPlayerTab) {
    setShown(false, true);
    setAlpha(0);
}

// Its tabs come with the settings dialog; until then there is nothing to read again.
void SettingsPanel::refresh() { ++refreshCount; }

}  // namespace veltrane::client::gui
