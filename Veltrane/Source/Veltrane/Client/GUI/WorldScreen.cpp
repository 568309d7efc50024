#include "Veltrane/Client/GUI/WorldScreen.h"

#include "Nuvra/GUI/GUI.h"
#include "Nuvra/Network/TCPClient.h"
#include "Veltrane/Client/GUI/Connections.h"
#include "Veltrane/Client/GUI/Cursor.h"
#include "Veltrane/Client/GUI/CurtainScreen.h"
#include "Veltrane/Client/GUI/MenuScreen.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Singleton;
using nuvra::network::NetworkMessage;
using shared::core::MessageType;
using shared::world::World;

World& world() { return Singleton<World>::getInstance(); }
scene::WorldScene& worldScene() { return Singleton<scene::WorldScene>::getInstance(); }
MenuScreen& menus() { return Singleton<MenuScreen>::getInstance(); }

}  // namespace

WorldScreen::WorldScreen()
    : sceneDelegate(std::make_unique<nuvra::gui::Delegate>(&worldScene())),
      chatPanel(std::make_unique<ChatPanel>()),
      settingsPanel(std::make_unique<SettingsPanel>(nullptr, false)) {
    // At the bottom: everything else is drawn over the world and asked for input first.
    add(sceneDelegate.get());
    sceneDelegate->setEnabled(true);
    sceneDelegate->setShown(true, true);
    add(chatPanel.get());
    add(settingsPanel.get());
    connect(this);
    setShown(false, true);
    setAlpha(0);
    setSceneActive(false);
}

WorldScreen::~WorldScreen() {
    remove(settingsPanel.get());
    remove(chatPanel.get());
    remove(sceneDelegate.get());
}

void WorldScreen::communicate() {
    nuvra::network::TCPClient& client = Singleton<nuvra::network::TCPClient>::getInstance();
    for (NetworkMessage message = client.receiveMessage(GAME_SERVER_CONNECTION); message.getType() != 0;
         message = client.receiveMessage(GAME_SERVER_CONNECTION)) {
        if (handleServerMessage(message)) {
            return;
        }
    }
}

bool WorldScreen::handleServerMessage(NetworkMessage& message) {
    switch (message.getType()) {
        case MessageType::Seed:
            world().getSerializer().deserializeSeed(message);
            break;
        case MessageType::Players:
            world().getSerializer().deserializePlayers(message, true);
            break;
        case MessageType::Territories:
            // The grid's size follows from the settings the seed resolves.
            world().resolveSettings();
            world().getSerializer().deserializeTerritories(message);
            break;
        case MessageType::Authenticated:
            if (menus().isShown()) {
                enterWorld();
                return true;
            }
            break;
        default:
            break;
    }
    return false;
}

void WorldScreen::enterWorld() {
    menus().getReturnPanel()->setShown(false, true);
    Singleton<CurtainScreen>::getInstance().changeScreen(&menus(), this);
    setSceneActive(true);
}

void WorldScreen::setSceneActive(bool active) { worldScene().setActive(active); }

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
    nuvra::network::TCPClient& client = Singleton<nuvra::network::TCPClient>::getInstance();
    if (!client.isConnected(GAME_SERVER_CONNECTION)) {
        return;
    }
    // The server hears at once that the player has gone, and nothing is left half sent.
    client.sendMessage(MessageType::Disconnect, nuvra::core::Packet(), GAME_SERVER_CONNECTION);
    client.flush();
    client.disconnect(GAME_SERVER_CONNECTION);
}

void WorldScreen::showScene() {
    Singleton<Cursor>::getInstance().updateColor();
    worldScene().load();
    sceneDelegate->setAlwaysUpdated(true);
    // The load took long: the loop starts a fresh pass rather than count it as a frame.
    getGUI().interruptPass();
    fitScene();
}

void WorldScreen::fitScene() {
    worldScene().renderMaps();
    worldScene().updateProjection();
    worldScene().updateLight();
}

void WorldScreen::refresh() { ++refreshCount; }

void WorldScreen::updateOperationsHint() { ++operationsHintUpdateCount; }

}  // namespace veltrane::client::gui
