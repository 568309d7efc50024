// The world screen's half of the conversation with the game server.
#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/Core/Exception.h"
#include "Nuvra/GUI/ScrollBar.h"
#include "Nuvra/Network/TCPClient.h"
#include "Veltrane/Client/GUI/ChatLine.h"
#include "Veltrane/Client/GUI/Connections.h"
#include "Veltrane/Client/GUI/CurtainScreen.h"
#include "Veltrane/Client/GUI/MenuScreen.h"
#include "Veltrane/Client/GUI/WorldScreen.h"
#include "Veltrane/Shared/Core/LanguageText.h"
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

// In a game a private line names the other player in round brackets, and
// names take the colours of the local player's view: allies, enemies.
const ChatLineStyle WORLD_CHAT{"(", ")", false};

World& gameWorld() { return Singleton<World>::getInstance(); }
Serializer& serializer() { return gameWorld().getSerializer(); }
MenuScreen& menus() { return Singleton<MenuScreen>::getInstance(); }
nuvra::network::TCPClient& gameClient() { return Singleton<nuvra::network::TCPClient>::getInstance(); }

void beep() { Singleton<nuvra::audio::Mixer>::getInstance().playSound("sBeep", "Effects", false, ""); }

}  // namespace

void WorldScreen::communicate() {
    for (NetworkMessage message = gameClient().receiveMessage(GAME_SERVER_CONNECTION); message.getType() != 0;
         message = gameClient().receiveMessage(GAME_SERVER_CONNECTION)) {
        try {
            if (handleServerMessage(message)) {
                break;
            }
        } catch (const nuvra::core::Exception&) {
            // Logged where it was raised: a frame the world cannot take is
            // dropped, and the game goes on with the next.
        }
    }
    sendChatLines();
}

bool WorldScreen::handleServerMessage(NetworkMessage& message) {
    switch (message.getType()) {
        case MessageType::PlayerID: {
            unsigned char id = 0;
            message >> id;
            setLocalPlayerID(id);
            break;
        }
        case MessageType::Allies:
            serializer().deserializeAllies(getLocalPlayerID(), message);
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
        case MessageType::Operations:
            serializer().deserializeOperations(message);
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
            break;
        case MessageType::SharedRadar:
            serializer().deserializeSharedRadar(getLocalPlayerID(), message);
            break;
        case MessageType::Statistics:
            serializer().deserializeStatistics(message);
            statisticsPanel->refresh();
            break;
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
        case MessageType::VisibleTerritories:
            serializer().deserializeVisibleTerritories(message);
            break;
        case MessageType::PlayerAccounts:
            Singleton<shared::core::PlayerAccountManager>::getInstance().deserializePlayerAccounts(message);
            break;
        case MessageType::Seed:
            serializer().deserializeSeed(message);
            break;
        case MessageType::Authenticated:
            if (menus().isShown()) {
                enterWorld();
                return true;
            }
            break;
        case MessageType::WorldUpdateBegin:
            setSceneActive(false);
            break;
        case MessageType::WorldUpdateEnd:
            setSceneActive(true);
            break;
        default:
            break;
    }
    return false;
}

void WorldScreen::showChatLine(NetworkMessage& message) {
    if (addChatLine(message, *chatPanel->getLogField(), WORLD_CHAT)) {
        beep();
    }
}

void WorldScreen::showInfoText(NetworkMessage& message) {
    chatPanel->getLogField()->addText(nuvra::video::Text(shared::core::readFormattedText(message)), true);
    beep();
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
    Singleton<CurtainScreen>::getInstance().changeScreen(&menus(), this);
    setSceneActive(true);
}

void WorldScreen::sendChatLines() {
    for (NetworkMessage line = chatPanel->popMessage(); line.getType() != 0; line = chatPanel->popMessage()) {
        gameClient().sendMessage(line);
    }
}

}  // namespace veltrane::client::gui
