#pragma once

#include <memory>

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/GUI/Delegate.h"
#include "Nuvra/GUI/Image.h"
#include "Nuvra/GUI/Screen.h"
#include "Nuvra/Network/NetworkMessage.h"
#include "Veltrane/Client/GUI/AlliancesPanel.h"
#include "Veltrane/Client/GUI/CasualtiesPanel.h"
#include "Veltrane/Client/GUI/ChatPanel.h"
#include "Veltrane/Client/GUI/ConfirmationPanel.h"
#include "Veltrane/Client/GUI/EventsPanel.h"
#include "Veltrane/Client/GUI/IntroductionPanel.h"
#include "Veltrane/Client/GUI/MapPanel.h"
#include "Veltrane/Client/GUI/MenuPanel.h"
#include "Veltrane/Client/GUI/OperationsPanel.h"
#include "Veltrane/Client/GUI/PlayersPanel.h"
#include "Veltrane/Client/GUI/SettingsPanel.h"
#include "Veltrane/Client/GUI/StatisticsPanel.h"
#include "Veltrane/Client/GUI/TipPanel.h"

namespace veltrane::shared::world {
class Player;
}

namespace veltrane::client::gui {

// The screen of a running game, behind the menu screen and the curtain: the
// world scene at the bottom, drawn first, then the chat, whose log also takes
// the client's notices, and its own settings panel without the "Player" tab;
// the icon of a movement order follows the pointer as the root's dragged
// component. It keeps the client's world in step with the state of the game
// that the game server sends, freezing the world view while a batch of it is
// applied, and carries the game's chat.
class WorldScreen : public nuvra::gui::Screen, public nuvra::core::Singleton<WorldScreen> {
public:
    // Hidden and transparent until the curtain shows it, the world scene
    // frozen until the world is entered.
    WorldScreen();
    ~WorldScreen() override;

    // The player whose view the screen shows, from the world; none and -1
    // until the game server names him. No screen needs to exist.
    static shared::world::Player* getLocalPlayer();
    static int getLocalPlayerID();
    static void setLocalPlayerID(int id);

    // Reads every message the game server has sent into the world, the
    // scene and the panels, then sends the chat lines typed since.
    void communicate() override;
    // Its own "Shown" loads the world scene for the current world, keeps the
    // scene updated until its own "Hidden" and asks for the world's state;
    // the root's "Shown" while the screen is shown draws the scene's maps
    // again and fits its camera; the root's "Quit" leaves the game.
    void receive(const nuvra::core::Message& message) override;

    // Freezes the world view (false): the scene and the movement tool stop,
    // the order in progress is dropped and its icon hidden, and nothing is
    // selected or hovered any more. True lets both run again.
    void setSceneActive(bool active);

    AlliancesPanel* getAlliancesPanel() const { return alliancesPanel.get(); }
    ChatPanel* getChatPanel() const { return chatPanel.get(); }
    EventsPanel* getEventsPanel() const { return eventsPanel.get(); }
    CasualtiesPanel* getCasualtiesPanel() const { return casualtiesPanel.get(); }
    MapPanel* getMapPanel() const { return mapPanel.get(); }
    OperationsPanel* getOperationsPanel() const { return operationsPanel.get(); }
    PlayersPanel* getPlayersPanel() const { return playersPanel.get(); }
    MenuPanel* getMenuPanel() const { return menuPanel.get(); }
    SettingsPanel* getSettingsPanel() const { return settingsPanel.get(); }
    ConfirmationPanel* getConfirmationPanel() const { return confirmationPanel.get(); }
    IntroductionPanel* getIntroductionPanel() const { return introductionPanel.get(); }
    StatisticsPanel* getStatisticsPanel() const { return statisticsPanel.get(); }
    TipPanel* getTipPanel() const { return tipPanel.get(); }
    const nuvra::gui::Delegate* getSceneDelegate() const { return sceneDelegate.get(); }
    nuvra::gui::Image* getMovementIcon() const { return movementIcon.get(); }

    // The scene's actors, lines and names, then the panels, after the world
    // changed; the first refresh of a turn replays its movements.
    void refresh();
    // Rebuilds the operations panel's hint after the detail of hints changed.
    void updateOperationsHint();
    // Refreshes since the last new turn number.
    unsigned int getRefreshCount() const { return refreshCount; }
    unsigned int getOperationsHintUpdateCount() const { return operationsHintUpdateCount; }

    // The player's requests, each sent by a later pass.
    bool isAlliancesChanged() const { return alliancesChanged; }
    bool isLeaveRequested() const { return leaveRequested; }
    bool isSurrenderRequested() const { return surrenderRequested; }

private:
    // True when the pass reads no further message.
    bool handleServerMessage(nuvra::network::NetworkMessage& message);
    void showChatLine(nuvra::network::NetworkMessage& message);
    void showInfoText(nuvra::network::NetworkMessage& message);
    // The world's batch has arrived: the chat of the lobby goes on here and
    // the curtain goes from the menus to the world.
    void enterWorld();
    void sendChatLines();
    // The scene loads the current world and fits its camera and light to the window.
    void showScene();
    void fitScene();
    void refreshPanels();
    // Says so to the game server and closes the connection, when there is one.
    void leaveGame();

    std::unique_ptr<nuvra::gui::Image> movementIcon;
    std::unique_ptr<AlliancesPanel> alliancesPanel;
    std::unique_ptr<ChatPanel> chatPanel;
    std::unique_ptr<EventsPanel> eventsPanel;
    std::unique_ptr<CasualtiesPanel> casualtiesPanel;
    std::unique_ptr<MapPanel> mapPanel;
    std::unique_ptr<OperationsPanel> operationsPanel;
    std::unique_ptr<PlayersPanel> playersPanel;
    std::unique_ptr<MenuPanel> menuPanel;
    std::unique_ptr<SettingsPanel> settingsPanel;
    std::unique_ptr<ConfirmationPanel> confirmationPanel;
    std::unique_ptr<IntroductionPanel> introductionPanel;
    std::unique_ptr<StatisticsPanel> statisticsPanel;
    std::unique_ptr<TipPanel> tipPanel;
    bool leaveRequested = false;
    unsigned int refreshCount = 0;
    bool alliancesChanged = false;
    bool surrenderRequested = false;
    std::unique_ptr<nuvra::gui::Delegate> sceneDelegate;
    unsigned int operationsHintUpdateCount = 0;
};

}  // namespace veltrane::client::gui
