#pragma once

#include <memory>

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/GUI/Delegate.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/Screen.h"
#include "Veltrane/Client/GUI/CreditsPanel.h"
#include "Veltrane/Client/GUI/EULAPanel.h"
#include "Veltrane/Client/GUI/GameBrowserPanel.h"
#include "Veltrane/Client/GUI/GameLobbyPanel.h"
#include "Veltrane/Client/GUI/InfoPanel.h"
#include "Veltrane/Client/GUI/LoginPanel.h"
#include "Veltrane/Client/GUI/MainMenuPanel.h"
#include "Veltrane/Client/GUI/ManageAccountPanel.h"
#include "Veltrane/Client/GUI/MessagePanel.h"
#include "Veltrane/Client/GUI/ProfilePanel.h"
#include "Veltrane/Client/GUI/RegisterAccountPanel.h"
#include "Veltrane/Client/GUI/RulesPanel.h"
#include "Veltrane/Client/GUI/SettingsPanel.h"
#include "Veltrane/Client/GUI/WaitContainer.h"

namespace veltrane::client::gui {

// The screen of everything outside a running game: it creates, owns, places
// and hands out every menu panel, shows the version in its corner over the
// animated backdrop, and plays the menu music while it is shown. The rules
// panel, the message box and the wait overlay always lie in front of the
// other panels. Hiding the screen closes the lobby, the rules and the wait
// overlay, so none of them is open when the menus come back.
class MenuScreen : public nuvra::gui::Screen, public nuvra::core::Singleton<MenuScreen> {
public:
    // Panels stand this far below the middle of the screen.
    static constexpr float BELOW_CENTRE = 30;
    // Between panels side by side, and between the version and the screen's corner.
    static constexpr float GAP = 5;

    // Hidden and transparent until the curtain shows it; only the main menu,
    // the backdrop and the version of its children are shown.
    MenuScreen();
    ~MenuScreen() override;

    // Queues the menu music whenever it is shown, nothing plays and the
    // music's volume is above 0, so the music starts again after it ends.
    void update(unsigned int elapsedMilliseconds) override;
    // For the screen's size: the panels a little below the middle, the news
    // to the left of the game browser and the profile to its right, the
    // version in the bottom-right corner.
    void layout() override;
    // Its own "Shown" and "Hidden", and the root's "Shown" after a change of
    // the display mode, which fits the backdrop to the new display.
    void receive(const nuvra::core::Message& message) override;

    // The game browser while the master server's connection is up, else the
    // main menu: where a player goes back to from a lobby or a game.
    nuvra::gui::Panel* getReturnPanel() const;

    CreditsPanel* getCreditsPanel() const { return creditsPanel.get(); }
    EULAPanel* getEULAPanel() const { return eulaPanel.get(); }
    GameBrowserPanel* getGameBrowserPanel() const { return gameBrowserPanel.get(); }
    GameLobbyPanel* getGameLobbyPanel() const { return gameLobbyPanel.get(); }
    LoginPanel* getLoginPanel() const { return loginPanel.get(); }
    MainMenuPanel* getMainMenuPanel() const { return mainMenuPanel.get(); }
    ManageAccountPanel* getManageAccountPanel() const { return manageAccountPanel.get(); }
    MessagePanel* getMessagePanel() const { return messagePanel.get(); }
    InfoPanel* getInfoPanel() const { return infoPanel.get(); }
    ProfilePanel* getProfilePanel() const { return profilePanel.get(); }
    RegisterAccountPanel* getRegisterAccountPanel() const { return registerAccountPanel.get(); }
    RulesPanel* getRulesPanel() const { return rulesPanel.get(); }
    SettingsPanel* getSettingsPanel() const { return settingsPanel.get(); }
    WaitContainer* getWaitContainer() const { return waitContainer.get(); }
    nuvra::gui::Label* getVersionLabel() const { return versionLabel.get(); }
    nuvra::gui::Delegate* getBackdrop() const { return backdrop.get(); }

private:
    void createPanels();
    void deletePanels();
    // Centred in the screen, then moved a little down.
    void centerPanel(nuvra::gui::Component& panel);
    void fitBackdrop();

    std::unique_ptr<CreditsPanel> creditsPanel;
    std::unique_ptr<EULAPanel> eulaPanel;
    std::unique_ptr<GameBrowserPanel> gameBrowserPanel;
    std::unique_ptr<GameLobbyPanel> gameLobbyPanel;
    std::unique_ptr<LoginPanel> loginPanel;
    std::unique_ptr<MainMenuPanel> mainMenuPanel;
    std::unique_ptr<ManageAccountPanel> manageAccountPanel;
    std::unique_ptr<nuvra::gui::Delegate> backdrop;
    std::unique_ptr<MessagePanel> messagePanel;
    std::unique_ptr<InfoPanel> infoPanel;
    std::unique_ptr<ProfilePanel> profilePanel;
    std::unique_ptr<RegisterAccountPanel> registerAccountPanel;
    std::unique_ptr<RulesPanel> rulesPanel;
    std::unique_ptr<SettingsPanel> settingsPanel;
    std::unique_ptr<nuvra::gui::Label> versionLabel;
    std::unique_ptr<WaitContainer> waitContainer;
};

}  // namespace veltrane::client::gui
