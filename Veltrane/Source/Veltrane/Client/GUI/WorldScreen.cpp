#include "Veltrane/Client/GUI/WorldScreen.h"

#include "Nuvra/GUI/GUI.h"
#include "Nuvra/Network/TCPClient.h"
#include "Veltrane/Client/GUI/Connections.h"
#include "Veltrane/Client/GUI/Cursor.h"
#include "Veltrane/Client/Scene/ActorView.h"
#include "Veltrane/Client/Scene/MovementManager.h"
#include "Veltrane/Client/Scene/SelectionManager.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::core::MessageType;
using shared::world::World;

// The icon is drawn at half opacity with its centre on the pointer.
const Vector MOVEMENT_ICON_SIZE(32, 32);
const nuvra::core::Color MOVEMENT_ICON_COLOR(1, 1, 1, 0.5f);
constexpr unsigned int MOVEMENT_ICON_FADE_TIME = 200;

World& world() { return Singleton<World>::getInstance(); }
scene::WorldScene& worldScene() { return Singleton<scene::WorldScene>::getInstance(); }
nuvra::network::TCPClient& client() { return Singleton<nuvra::network::TCPClient>::getInstance(); }

}  // namespace

WorldScreen::WorldScreen() {
    // At the bottom: everything else is drawn over the world and asked for input first.
    sceneDelegate = std::make_unique<nuvra::gui::Delegate>(&worldScene());
    add(sceneDelegate.get());
    sceneDelegate->setEnabled(true);
    sceneDelegate->setShown(true, true);
    alliancesPanel = std::make_unique<AlliancesPanel>();
    add(alliancesPanel.get());
    alliancesPanel->setShown(false, true);
    chatPanel = std::make_unique<ChatPanel>();
    add(chatPanel.get());
    eventsPanel = std::make_unique<EventsPanel>();
    add(eventsPanel.get());
    casualtiesPanel = std::make_unique<CasualtiesPanel>();
    add(casualtiesPanel.get());
    casualtiesPanel->setShown(false, true);
    mapPanel = std::make_unique<MapPanel>();
    add(mapPanel.get());
    operationsPanel = std::make_unique<OperationsPanel>();
    add(operationsPanel.get());
    playersPanel = std::make_unique<PlayersPanel>();
    add(playersPanel.get());
    menuPanel = std::make_unique<MenuPanel>();
    add(menuPanel.get());
    menuPanel->setShown(false, true);
    // Closed, it brings the menu back.
    settingsPanel = std::make_unique<SettingsPanel>(menuPanel.get(), false);
    add(settingsPanel.get());
    confirmationPanel = std::make_unique<ConfirmationPanel>("", "");
    add(confirmationPanel.get());
    confirmationPanel->setShown(false, true);
    introductionPanel = std::make_unique<IntroductionPanel>();
    add(introductionPanel.get());
    introductionPanel->setShown(false, true);
    introductionPanel->center();
    statisticsPanel = std::make_unique<StatisticsPanel>();
    add(statisticsPanel.get());
    statisticsPanel->setShown(false, true);
    tipPanel = std::make_unique<TipPanel>();
    add(tipPanel.get());
    tipPanel->setShown(false, true);
    // Above the chat, at the bottom left.
    tipPanel->setPosition(
        Vector(5, getSize().getY() - chatPanel->getSize().getY() - tipPanel->getSize().getY() - 50));
    // In no container: the root moves it with the pointer and draws it last.
    movementIcon = std::make_unique<nuvra::gui::Image>(Vector(0, 0), MOVEMENT_ICON_SIZE, "tUnit0");
    movementIcon->setColor(MOVEMENT_ICON_COLOR);
    movementIcon->setShown(false, true);
    movementIcon->setFadeTime(MOVEMENT_ICON_FADE_TIME);
    movementIcon->setAlpha(0);
    getGUI().setDraggedComponent(movementIcon.get(), MOVEMENT_ICON_SIZE / 2);
    connect(this);
    setShown(false, true);
    setAlpha(0);
    setSceneActive(false);
}

WorldScreen::~WorldScreen() {
    movementIcon.reset();
    remove(tipPanel.get());
    tipPanel.reset();
    remove(statisticsPanel.get());
    statisticsPanel.reset();
    remove(introductionPanel.get());
    introductionPanel.reset();
    remove(confirmationPanel.get());
    confirmationPanel.reset();
    remove(settingsPanel.get());
    settingsPanel.reset();
    remove(menuPanel.get());
    menuPanel.reset();
    remove(playersPanel.get());
    playersPanel.reset();
    remove(operationsPanel.get());
    operationsPanel.reset();
    remove(mapPanel.get());
    mapPanel.reset();
    remove(casualtiesPanel.get());
    casualtiesPanel.reset();
    remove(eventsPanel.get());
    eventsPanel.reset();
    remove(chatPanel.get());
    chatPanel.reset();
    remove(alliancesPanel.get());
    alliancesPanel.reset();
    remove(sceneDelegate.get());
    sceneDelegate.reset();
}

shared::world::Player* WorldScreen::getLocalPlayer() { return world().getLocalPlayer(); }

int WorldScreen::getLocalPlayerID() { return world().getLocalPlayerID(); }

void WorldScreen::setLocalPlayerID(int id) { world().setLocalPlayerID(id); }

void WorldScreen::setSceneActive(bool active) {
    worldScene().setActive(active);
    Singleton<scene::MovementManager>::getInstance().setEnabled(active);
    if (!active) {
        scene::SelectionManager& selection = Singleton<scene::SelectionManager>::getInstance();
        selection.setSelectedActor(nullptr);
        selection.setHoveredTerritory(nullptr);
        movementIcon->setShown(false, true);
    }
}

void WorldScreen::receive(const nuvra::core::Message& message) {
    Screen::receive(message);
    if (message.getSender() == this) {
        if (message.is("Shown")) {
            showScene();
        } else if (message.is("Hidden")) {
            sceneDelegate->setAlwaysUpdated(false);
        }
    } else if (message.getSender() == &getGUI()) {
        if (message.is("Shown") && isShown()) {
            fitScene();
        } else if (message.is("Quit")) {
            leaveGame();
        }
    }
}

void WorldScreen::leaveGame() {
    if (!client().isConnected(GAME_SERVER_CONNECTION)) {
        return;
    }
    // The server hears at once that the player has gone, and nothing is left half sent.
    client().sendMessage(MessageType::Disconnect, nuvra::core::Packet(), GAME_SERVER_CONNECTION);
    client().flush();
    client().disconnect(GAME_SERVER_CONNECTION);
}

void WorldScreen::showScene() {
    Singleton<Cursor>::getInstance().updateColor();
    worldScene().load();
    sceneDelegate->setAlwaysUpdated(true);
    // The game server answers with the state of the current turn.
    client().sendMessage(MessageType::WorldStateRequest, nuvra::core::Packet(), GAME_SERVER_CONNECTION);
    // The load took long: the loop starts a fresh pass rather than count it as a frame.
    getGUI().interruptPass();
    fitScene();
}

void WorldScreen::fitScene() {
    worldScene().renderMaps();
    worldScene().updateProjection();
    worldScene().updateLight();
}

void WorldScreen::refresh() {
    worldScene().refresh();
    // The first refresh of a turn: the models play the turn's movements.
    if (refreshCount == 0) {
        worldScene().getActorView()->replay(-1);
    }
    refreshPanels();
    ++refreshCount;
}

void WorldScreen::refreshPanels() {
    alliancesPanel->refresh();
    chatPanel->updateRecipients();
    eventsPanel->refresh();
    introductionPanel->showOnFirstGame();
    mapPanel->refresh();
    operationsPanel->refresh();
    playersPanel->refresh();
    statisticsPanel->refresh();
    if (refreshCount == 0) {
        tipPanel->checkTips();
    }
}

void WorldScreen::updateOperationsHint() {
    operationsPanel->updateHint();
    ++operationsHintUpdateCount;
}

}  // namespace veltrane::client::gui
