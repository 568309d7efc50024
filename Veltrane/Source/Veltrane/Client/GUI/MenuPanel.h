#pragma once

#include <memory>

#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Panel.h"

namespace veltrane::client::gui {

// The in-game menu: continue closes it, settings opens the world screen's
// settings panel in its place. Surrender and leave are for the world screen,
// which listens to them and asks first.
class MenuPanel : public nuvra::gui::Panel {
public:
    MenuPanel();
    ~MenuPanel() override;

    void receive(const nuvra::core::Message& message) override;

    nuvra::gui::Button* getContinueButton() const { return continueButton.get(); }
    nuvra::gui::Button* getLeaveButton() const { return leaveButton.get(); }
    nuvra::gui::Button* getSettingsButton() const { return settingsButton.get(); }
    nuvra::gui::Button* getSurrenderButton() const { return surrenderButton.get(); }

private:
    std::unique_ptr<nuvra::gui::Button> continueButton;
    std::unique_ptr<nuvra::gui::Button> leaveButton;
    std::unique_ptr<nuvra::gui::Button> settingsButton;
    std::unique_ptr<nuvra::gui::Button> surrenderButton;
};

}  // namespace veltrane::client::gui
