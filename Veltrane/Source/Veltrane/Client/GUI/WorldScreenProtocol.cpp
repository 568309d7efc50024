// The world screen's half of the conversation with the game server.
#include <boost/format.hpp>
#include <cstdint>
#include <list>

#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/Core/Exception.h"
#include "Nuvra/GUI/GUI.h"
#include "Nuvra/GUI/ScrollBar.h"
#include "Nuvra/Network/TCPClient.h"
#include "Veltrane/Client/GUI/ChatLine.h"
#include "Veltrane/Client/GUI/Connections.h"
#include "Veltrane/Client/GUI/CurtainScreen.h"
#include "Veltrane/Client/GUI/GameLobbyPanel.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/MenuScreen.h"
#include "Veltrane/Client/GUI/NameChange.h"
#include "Veltrane/Client/GUI/PeerText.h"
#include "Veltrane/Client/GUI/WorldScreen.h"
#include "Veltrane/Client/Scene/ActorView.h"
#include "Veltrane/Client/Scene/MovementView.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/Core/PlayerAccountManager.h"
#include "Veltrane/Shared/Core/TurnTimerState.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Singleton;
using nuvra::network::NetworkMessage;
using shared::core::MessageType;
using shared::world::Serializer;
using shared::world::World;

// A server that never stops sending would otherwise hold the frame for good:
// what is left waits for the next pass.
constexpr unsigned int MESSAGES_PER_PASS = 1000;

// In a game a private line names the other player in round brackets, and
// names take the colours of the local player's view: allies, enemies.
const ChatLineStyle WORLD_CHAT{"(", ")", false};

World& gameWorld() { return Singleton<World>::getInstance(); }
Serializer& serializer() { return gameWorld().getSerializer(); }
MenuScreen& menus() { return Singleton<MenuScreen>::getInstance(); }
CurtainScreen& curtain() { return Singleton<CurtainScreen>::getInstance(); }
scene::WorldScene& scene() { return Singleton<scene::WorldScene>::getInstance(); }
nuvra::network::TCPClient& gameClient() { return Singleton<nuvra::network::TCPClient>::getInstance(); }
nuvra::audio::Mixer& mixer() { return Singleton<nuvra::audio::Mixer>::getInstance(); }

void sendToGameServer(std::uint16_t type, const nuvra::core::Packet& payload = nuvra::core::Packet()) {
    gameClient().sendMessage(type, payload, GAME_SERVER_CONNECTION);
}

void beep() { mixer().playSound("sBeep", "Effects", false, ""); }

}  // namespace

void WorldScreen::communicate() {
    bool connectionLost = false;
    for (unsigned int handled = 0; handled < MESSAGES_PER_PASS; ++handled) {
        NetworkMessage message = gameClient().receiveMessage(GAME_SERVER_CONNECTION);
        if (message.getType() == 0) {
            break;
        }
        connectionLost = connectionLost || message.getType() == MessageType::ConnectionLost;
        MessageReading reading = MessageReading::GOES_ON;
        try {
            reading = handleServerMessage(message);
        } catch (const nuvra::core::Exception&) {
            // Logged where it was raised: a frame the world cannot take is
            // dropped, and the game goes on with the next.
        }
        if (reading == MessageReading::ENDS) {
            return;
        }
        if (reading == MessageReading::STOPS) {
            break;
        }
    }
    sendChatLines();
    // The message box has the screen now: a pending leave must not take its place.
    if (!connectionLost) {
        sendRequest();
    }
}

MessageReading WorldScreen::handleServerMessage(NetworkMessage& message) {
    switch (message.getType()) {
        case MessageType::ConnectionLost:
            loseConnection();
            break;
        case MessageType::PlayerID: {
            unsigned char id = 0;
            message >> id;
            setLocalPlayerID(id);
            break;
        }
        case MessageType::TurnStarted:
            showTurnNumber();
            break;
        case MessageType::Allies:
            serializer().deserializeAllies(getLocalPlayerID(), message);
            // Inside a batch the refresh waits for the batch's own, after the
            // turn's units and events: the first refresh of a turn replays
            // its moves and plays its events.
            if (!readingBatch) {
                refresh();
            }
            break;
        case MessageType::InfoText:
            showInfoText(message);
            break;
        case MessageType::CeasedFire:
            serializer().deserializeCeasedFire(getLocalPlayerID(), message);
            break;
        case MessageType::Chat:
            showChatLine(message);
            break;
        case MessageType::Events:
            serializer().deserializeEvents(message);
            break;
        case MessageType::Disconnect:
            showDisconnect(message);
            return MessageReading::ENDS;
        case MessageType::Operations:
            serializer().deserializeOperations(message);
            break;
        case MessageType::OperationTargets:
            scene().getActorView()->updateOperations(serializer().deserializeOperationTargets(message));
            operationsPanel->refresh();
            break;
        case MessageType::Players:
            serializer().deserializePlayers(message, true);
            break;
        case MessageType::Refresh:
            refresh();
            break;
        case MessageType::ReadyChanged:
            // The players' ready flags came just before.
            updateEndTurnButton();
            playersPanel->refresh();
            break;
        case MessageType::NameChanged:
            ignoreNameChange(message);
            break;
        case MessageType::SharedRadar:
            serializer().deserializeSharedRadar(getLocalPlayerID(), message);
            break;
        case MessageType::GameOver:
            showGameOver();
            break;
        case MessageType::Statistics:
            serializer().deserializeStatistics(message);
            statisticsPanel->refresh();
            break;
        case MessageType::BackToLobby:
            returnToLobby();
            return MessageReading::ENDS;
        case MessageType::Territories:
            // The grid's size follows from the settings the seed resolves.
            gameWorld().resolveSettings();
            serializer().deserializeTerritories(message);
            break;
        case MessageType::TurnTimer:
            applyTurnTimer(message);
            break;
        case MessageType::Turn: {
            unsigned int turn = 0;
            message >> turn;
            gameWorld().setTurn(turn);
            refreshCount = 0;
            break;
        }
        case MessageType::Units:
            serializer().deserializeUnits(message);
            break;
        case MessageType::UnitTargets: {
            const std::list<unsigned int> units = serializer().deserializeUnitTargets(message);
            scene().getActorView()->updateUnits(units);
            scene().getMovementView()->updateLines(units);
            break;
        }
        case MessageType::VisibleTerritories:
            serializer().deserializeVisibleTerritories(message);
            break;
        case MessageType::PlayerAccounts:
            Singleton<shared::core::PlayerAccountManager>::getInstance().deserializePlayerAccounts(message);
            break;
        case MessageType::Seed:
            serializer().deserializeSeed(message);
            break;
        case MessageType::Authenticating:
            menus().getWaitContainer()->setText(nuvra::video::Text(languageText("lAuthenticating")), true);
            break;
        case MessageType::Authenticated:
            if (menus().isShown()) {
                enterWorld();
                return MessageReading::STOPS;
            }
            break;
        case MessageType::WorldUpdateBegin:
            readingBatch = true;
            setSceneActive(false);
            break;
        case MessageType::WorldUpdateEnd:
            readingBatch = false;
            setSceneActive(true);
            break;
        default:
            break;
    }
    return MessageReading::GOES_ON;
}

void WorldScreen::showChatLine(NetworkMessage& message) {
    if (addChatLine(message, *chatPanel->getLogField(), WORLD_CHAT)) {
        beep();
    }
}

void WorldScreen::showInfoText(NetworkMessage& message) {
    // The client's own text takes its markup; what the server filled in is shown as it came.
    chatPanel->getLogField()->addText(readFormattedPeerText(message), false);
    beep();
}

void WorldScreen::showTurnNumber() {
    boost::format turn(languageText("lTurnNumber"));
    turnLabel->setText(nuvra::video::Text((turn % getTurnText(gameWorld().getTurn())).str()), true);
    turnLabel->setShown(true, true);
}

void WorldScreen::showGameOver() {
    statisticsPanel->bringToFront();
    statisticsPanel->setShown(true, true);
    if (mixer().getVolume("Music") <= 0) {
        return;
    }
    mixer().stopMusic();
    // A game over before the server named the player is no victory of his.
    const shared::world::Player* local = getLocalPlayer();
    mixer().playMusic(local != nullptr && local->isVictorious() ? "mVictory" : "mDefeat", "Music");
}

void WorldScreen::applyTurnTimer(NetworkMessage& message) {
    shared::core::TurnTimerState state;
    message >> state;
    // A cut record (logged by the read) leaves the countdown as it was.
    if (!message.isValid()) {
        return;
    }
    turnTimer.setRemainingTime(state.remainingTime);
    if (state.running) {
        turnTimer.start();
    } else {
        turnTimer.stop();
    }
    timerLabel->setShown(true, true);
}

void WorldScreen::enterWorld() {
    // The lobby's chat goes on here: its lines, and the line being typed.
    ChatContainer& lobbyChat = *menus().getGameLobbyPanel()->getChatContainer();
    nuvra::gui::TextField& log = *chatPanel->getLogField();
    log.setText(lobbyChat.getLogField()->getText());
    log.getScrollBar()->scrollToEnd();
    lobbyChat.getInputBox()->endEditing();
    chatPanel->getInputBox()->setText(nuvra::video::Text(lobbyChat.getInputBox()->getText()));
    menus().getReturnPanel()->setShown(false, true);
    curtain().changeScreen(&menus(), this);
    setSceneActive(true);
    // Whatever a last game left asked or cut short is none of this one's.
    clearRequests();
    readingBatch = false;
}

void WorldScreen::returnToLobby() {
    setSceneActive(false);
    GameLobbyPanel& lobby = *menus().getGameLobbyPanel();
    ChatContainer& lobbyChat = *lobby.getChatContainer();
    nuvra::gui::TextField& log = *lobbyChat.getLogField();
    log.setText(chatPanel->getLogField()->getText());
    log.getScrollBar()->scrollToEnd();
    chatPanel->getInputBox()->endEditing();
    lobbyChat.getInputBox()->setText(nuvra::video::Text(chatPanel->getInputBox()->getText()));
    lobby.setShown(true, true);
    // The players, the slots and a refresh follow in the queue: the lobby's now.
    getGUI().setScreen(&lobby);
    curtain().changeScreen(this, &menus());
}

void WorldScreen::loseConnection() {
    setSceneActive(false);
    curtain().changeScreen(this, &menus());
    menus().getMessagePanel()->show(languageText("lNetworkError"), languageText("lConnectionLost"),
                                    menus().getReturnPanel());
}

void WorldScreen::showDisconnect(NetworkMessage& message) {
    gameClient().disconnect(GAME_SERVER_CONNECTION);
    setSceneActive(false);
    nuvra::gui::Panel* returnPanel = menus().getReturnPanel();
    returnPanel->setShown(false, true);
    curtain().changeScreen(this, &menus());
    const nuvra::video::Text title = readPeerText(message);
    const nuvra::video::Text text = readFormattedPeerText(message);
    menus().getMessagePanel()->showAsIs(title, text, returnPanel);
}

void WorldScreen::sendChatLines() {
    for (NetworkMessage line = chatPanel->popMessage(); line.getType() != 0; line = chatPanel->popMessage()) {
        gameClient().sendMessage(line);
    }
}

void WorldScreen::sendRequest() {
    if (alliancesChanged) {
        alliancesChanged = false;
        sendToGameServer(MessageType::CeasedFire, serializer().serializeCeasedFire(getLocalPlayerID()));
        sendToGameServer(MessageType::SharedRadar, serializer().serializeSharedRadar(getLocalPlayerID()));
    } else if (surrenderRequested) {
        surrenderRequested = false;
        sendToGameServer(MessageType::Surrender);
        menuPanel->setShown(false, true);
    } else if (leaveRequested) {
        leaveRequested = false;
        sendToGameServer(MessageType::Disconnect);
        // What is queued still goes out, without waiting for a server that may have stopped reading.
        gameClient().disconnectAfterWrites(GAME_SERVER_CONNECTION);
        nuvra::gui::Panel* returnPanel = menus().getReturnPanel();
        returnPanel->setShown(true, true);
        getGUI().setScreen(returnPanel);
        curtain().changeScreen(this, &menus());
    }
}

void WorldScreen::clearRequests() {
    alliancesChanged = false;
    surrenderRequested = false;
    leaveRequested = false;
}

}  // namespace veltrane::client::gui
