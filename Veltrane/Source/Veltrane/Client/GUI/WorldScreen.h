#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "Nuvra/Core/CountdownTimer.h"
#include "Nuvra/Core/Singleton.h"
#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Container.h"
#include "Nuvra/GUI/Delegate.h"
#include "Nuvra/GUI/Image.h"
#include "Nuvra/GUI/Label.h"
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
#include "Veltrane/Client/GUI/MessageReading.h"
#include "Veltrane/Client/GUI/OperationsPanel.h"
#include "Veltrane/Client/GUI/PlayersPanel.h"
#include "Veltrane/Client/GUI/SettingsPanel.h"
#include "Veltrane/Client/GUI/StatisticsPanel.h"
#include "Veltrane/Client/GUI/TipPanel.h"

namespace veltrane::shared::world {
class Actor;
class Operation;
class Player;
class Unit;
}  // namespace veltrane::shared::world

namespace veltrane::client::gui {

// The screen of a running game, behind the menu screen and the curtain: the
// world scene at the bottom, drawn first, the zoom over it, then the head-up
// display with its glow bands along the top and bottom edges, the turn and
// the timer labels, the bar of ten buttons and the thirteen in-game panels,
// and in front the scrolling, which so sees input first. The chat's log also
// takes the client's notices, and the settings panel has no "Player" tab; the
// icon of a movement order follows the pointer as the root's dragged
// component. While the pointer is over the world its hint describes the
// selected actor or the territory under the pointer. It keeps the client's
// world in step with the state of the game that the game server sends,
// freezing the world view while a batch of it is applied, and carries the
// game's chat.
class WorldScreen : public nuvra::gui::Screen, public nuvra::core::Singleton<WorldScreen> {
public:
    // Hidden and transparent until the curtain shows it, the world scene
    // frozen until the world is entered. A language key it needs that the
    // table lacks is the table's error.
    WorldScreen();
    // Everything it made, in the reverse order of making; the scene's
    // singletons stay.
    ~WorldScreen() override;

    // Places everything for the screen's size and keeps the camera inside the world.
    void layout() override;
    // F1 and F2 switch detailed hints and alliance colours, R replays the last
    // turn unless the chat is being typed; releasing the left button over
    // anything that did not complete a movement order cancels it.
    bool handleInput() override;
    // The fade; while shown, world music whenever none plays, at a music
    // volume above 0, and the turn's remaining seconds on the timer label,
    // red with a warning from ten seconds on.
    void update(unsigned int elapsedMilliseconds) override;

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
    // again and fits its camera; the root's "Quit" leaves the game. The bar's
    // panel buttons open and close their panels, the chat button frames the
    // chat, the end-turn button tells the server the player is ready; the
    // menu's surrender and leave ask first. Every "Selected" of the selection
    // rebuilds the world's hint.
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
    nuvra::gui::Delegate* getZoomDelegate() const { return zoomDelegate.get(); }
    nuvra::gui::Delegate* getScrollDelegate() const { return scrollDelegate.get(); }
    nuvra::gui::Image* getMovementIcon() const { return movementIcon.get(); }
    nuvra::gui::Container* getHUD() const { return hud.get(); }
    nuvra::gui::Image* getTopGlow() const { return topGlow.get(); }
    nuvra::gui::Image* getBottomGlow() const { return bottomGlow.get(); }
    nuvra::gui::Label* getTurnLabel() const { return turnLabel.get(); }
    nuvra::gui::Label* getTimerLabel() const { return timerLabel.get(); }
    nuvra::gui::Container* getButtonBar() const { return buttonBar.get(); }
    nuvra::gui::Button* getMenuButton() const { return menuButton.get(); }
    nuvra::gui::Button* getIntroductionButton() const { return introductionButton.get(); }
    nuvra::gui::Button* getEndTurnButton() const { return endTurnButton.get(); }
    nuvra::gui::Button* getAlliancesButton() const { return alliancesButton.get(); }
    nuvra::gui::Button* getChatButton() const { return chatButton.get(); }
    nuvra::gui::Button* getEventsButton() const { return eventsButton.get(); }
    nuvra::gui::Button* getMapButton() const { return mapButton.get(); }
    nuvra::gui::Button* getOperationsButton() const { return operationsButton.get(); }
    nuvra::gui::Button* getPlayersButton() const { return playersButton.get(); }
    nuvra::gui::Button* getStatisticsButton() const { return statisticsButton.get(); }

    // The scene's actors, lines and names, then the panels, after the world
    // changed; the first refresh of a turn replays its movements.
    void refresh();
    // The end-turn and surrender buttons, then every panel, from the world.
    void refreshPanels();
    // "End Turn" while the local player may end the turn, else "Turn
    // Complete" and inactive; nothing without a local player.
    void updateEndTurnButton();
    // Inactive for a spectator or a defeated player; nothing without a local player.
    void updateSurrenderButton();
    // Rebuilds the operations panel's hint after the detail of hints changed.
    void updateOperationsHint();
    // The icon of the actor type ("Unit0", "Operation1") following the pointer.
    void showMovementIcon(const std::string& typeName);
    void hideMovementIcon();
    // The targets of the actors to the game server, for the current turn.
    void sendOperationTargets(const std::unordered_set<shared::world::Operation*>& operations);
    void sendUnitTargets(const std::unordered_set<shared::world::Unit*>& units);
    // The remaining time of the turn, as the game server sets it.
    nuvra::core::CountdownTimer& getTurnTimer() { return turnTimer; }
    // Refreshes since the last new turn number.
    unsigned int getRefreshCount() const { return refreshCount; }

    // The player's requests, each sent by a later pass.
    bool isAlliancesChanged() const { return alliancesChanged; }
    bool isLeaveRequested() const { return leaveRequested; }
    bool isSurrenderRequested() const { return surrenderRequested; }

private:
    // The parts of the screen, made in this order and deleted in the reverse one.
    void createScene();
    void createHUD();
    void createButtons();
    void createPanels();
    void destroyScene();
    void destroyHUD();
    void destroyButtons();
    void destroyPanels();
    // A button of the bar with the language text of the key, the screen listening to it.
    std::unique_ptr<nuvra::gui::Button> createButton(const std::string& captionKey);
    // The turn's number, followed by " / " and the game's number of turns when it has a limit.
    static std::string getTurnText(unsigned int turn);
    // What a click of one of the bar's buttons does.
    void handleClick(const nuvra::core::Messenger* sender);
    // The hint of the world: the selected actor, unless a movement order is
    // being given, or else the territory under the pointer.
    void updateHint();

    MessageReading handleServerMessage(nuvra::network::NetworkMessage& message);
    void showChatLine(nuvra::network::NetworkMessage& message);
    void showInfoText(nuvra::network::NetworkMessage& message);
    void showTurnNumber();
    // The statistics in front, and victory or defeat music unless the music is off.
    void showGameOver();
    // The server's countdown of the turn: its time, running or stopped, on the shown timer label.
    void applyTurnTimer(nuvra::network::NetworkMessage& message);
    // The world's batch has arrived: the chat of the lobby goes on here and
    // the curtain goes from the menus to the world.
    void enterWorld();
    // The server takes the players back to its lobby: the chat goes back, and
    // the lobby reads the rest of the queue.
    void returnToLobby();
    // The game is gone: the menus come back behind a message box.
    void loseConnection();
    void showDisconnect(nuvra::network::NetworkMessage& message);
    void sendChatLines();
    // The first of the player's requests that is pending, alliances before
    // surrender before leave; the others wait for later passes.
    void sendRequest();
    void clearRequests();
    // The scene loads the current world and fits its camera and light to the window.
    void showScene();
    void fitScene();
    // Everything of the game stops and closes, ready for the next.
    void hideScene();
    void updateTimer(unsigned int elapsedMilliseconds);
    // The completed order of an own actor to the game server.
    void sendOrder(shared::world::Actor* actor);
    // The confirmation dialog asks that question in front, in place of the menu.
    void askConfirmation(const std::string& titleKey, const std::string& questionKey);
    // OK of the dialog: the request of the question it was opened with.
    void confirm();
    // Says so to the game server and closes the connection, when there is one.
    void leaveGame();

    std::unique_ptr<nuvra::gui::Delegate> sceneDelegate;
    std::unique_ptr<nuvra::gui::Delegate> zoomDelegate;
    std::unique_ptr<nuvra::gui::Container> hud;
    std::unique_ptr<nuvra::gui::Image> topGlow;
    std::unique_ptr<nuvra::gui::Image> bottomGlow;
    std::unique_ptr<nuvra::gui::Label> turnLabel;
    std::unique_ptr<nuvra::gui::Label> timerLabel;
    std::unique_ptr<nuvra::gui::Container> buttonBar;
    std::unique_ptr<nuvra::gui::Button> menuButton;
    std::unique_ptr<nuvra::gui::Button> introductionButton;
    std::unique_ptr<nuvra::gui::Button> endTurnButton;
    std::unique_ptr<nuvra::gui::Button> alliancesButton;
    std::unique_ptr<nuvra::gui::Button> chatButton;
    std::unique_ptr<nuvra::gui::Button> eventsButton;
    std::unique_ptr<nuvra::gui::Button> mapButton;
    std::unique_ptr<nuvra::gui::Button> operationsButton;
    std::unique_ptr<nuvra::gui::Button> playersButton;
    std::unique_ptr<nuvra::gui::Button> statisticsButton;
    std::unique_ptr<nuvra::gui::Delegate> scrollDelegate;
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
    // Between the server's WorldUpdateBegin and WorldUpdateEnd.
    bool readingBatch = false;
    // What the confirmation dialog was last opened to ask: its title alone
    // could read alike in two questions.
    enum class Question { NONE, SURRENDER, LEAVE };
    Question askedQuestion = Question::NONE;
    nuvra::core::CountdownTimer turnTimer;
    // The second the timer label reads; none until the first pass of a game writes it.
    std::optional<unsigned int> shownSeconds;
};

}  // namespace veltrane::client::gui
