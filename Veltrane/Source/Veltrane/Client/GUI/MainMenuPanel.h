#pragma once

#include <memory>

#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Panel.h"
#include "Veltrane/Client/GUI/LocalServerStart.h"

namespace veltrane::client::gui {

// The first menu: single player, multiplayer, settings, credits and quitting.
// Single player is its own road: it starts a local server, waits until the
// process registry names it ready, connects to it and sends the join request,
// then hands the connection to the game lobby. While shown it is the polled
// component, watching the master server for an outdated version and the game
// server for the outcome of its connection.
class MainMenuPanel : public nuvra::gui::Panel {
public:
    static constexpr float WIDTH = 200;
    static constexpr float HEIGHT = 205;

    enum STATE : unsigned int { IDLE = 0, START_SERVER = 1, WAIT_FOR_SERVER = 2, JOINING = 3 };

    // Always updated, so that a start goes on while the panel is hidden; it
    // makes itself the polled component.
    MainMenuPanel();
    ~MainMenuPanel() override;

    // Fading, then one step of starting the local server.
    void update(unsigned int elapsedMilliseconds) override;
    void communicate() override;
    // The buttons' clicks and its own "Shown" and "Hidden".
    void receive(const nuvra::core::Message& message) override;

    STATE getState() const { return state; }
    nuvra::gui::Button* getSinglePlayerButton() const { return singlePlayerButton.get(); }
    nuvra::gui::Button* getMultiplayerButton() const { return multiplayerButton.get(); }
    nuvra::gui::Button* getSettingsButton() const { return settingsButton.get(); }
    nuvra::gui::Button* getCreditsButton() const { return creditsButton.get(); }
    nuvra::gui::Button* getQuitButton() const { return quitButton.get(); }

private:
    // Every message of the master server; only an outdated version counts.
    void communicateMasterServer();
    // One message of the game server a pass: the outcome of the connection.
    void communicateGameServer();
    void handleClick(const nuvra::core::Message& message);
    void waitForServer(unsigned int elapsedMilliseconds);
    // Hides the main menu and shows the message box, which leads back here.
    void showError(const std::string& titleKey, const std::string& textKey);
    // Hides the main menu and shows the panel.
    void moveTo(nuvra::gui::Panel& panel);

    LocalServerStart serverStart;
    std::unique_ptr<nuvra::gui::Button> creditsButton;
    std::unique_ptr<nuvra::gui::Button> multiplayerButton;
    std::unique_ptr<nuvra::gui::Button> quitButton;
    std::unique_ptr<nuvra::gui::Button> settingsButton;
    std::unique_ptr<nuvra::gui::Button> singlePlayerButton;
    STATE state = IDLE;
};

}  // namespace veltrane::client::gui
