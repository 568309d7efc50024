#pragma once

#include <memory>

#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Form.h"
#include "Nuvra/GUI/Panel.h"

namespace veltrane::client::gui {

// The ten rules of the game being prepared in the lobby, as the world model
// holds them from the server's settings: the administrator changes them and
// sends them with OK, everybody else only views them. Each time the panel is
// shown it reads the world again, so edits that were not sent are dropped.
// OK closes it and shows the lobby again; the lobby polls the game server
// all the while.
class RulesPanel : public nuvra::gui::Panel {
public:
    static constexpr float WIDTH = 390;
    static constexpr float HEIGHT = 320;

    // Hidden and transparent until the lobby shows it.
    RulesPanel();
    ~RulesPanel() override;

    // Every control from the world's rules, active only for the administrator.
    void loadRules();
    // The controls' choices to the game server as one settings message.
    void sendRules();
    // Its own "Shown" loads the rules; OK sends them when the player may
    // change them, then closes the panel and shows the lobby.
    void receive(const nuvra::core::Message& message) override;

    // The panel OK shows again: the game lobby, which opens this one.
    void setLobbyPanel(nuvra::gui::Component* panel) { lobbyPanel = panel; }

    nuvra::gui::Form* getRulesForm() const { return rulesForm.get(); }
    nuvra::gui::Button* getOKButton() const { return okButton.get(); }

private:
    std::unique_ptr<nuvra::gui::Form> rulesForm;
    std::unique_ptr<nuvra::gui::Button> okButton;
    nuvra::gui::Component* lobbyPanel = nullptr;
};

}  // namespace veltrane::client::gui
