// The game lobby's half of the conversation with the game server.
#include <string>

#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/GUI/GUI.h"
#include "Nuvra/Network/TCPClient.h"
#include "Veltrane/Client/GUI/ChatLine.h"
#include "Veltrane/Client/GUI/Connections.h"
#include "Veltrane/Client/GUI/GameLobbyPanel.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/MenuScreen.h"
#include "Veltrane/Client/GUI/NameChange.h"
#include "Veltrane/Client/GUI/OutdatedVersion.h"
#include "Veltrane/Client/GUI/PeerText.h"
#include "Veltrane/Client/GUI/WorldScreen.h"
#include "Veltrane/Shared/Core/GameServerAddress.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/Core/PlayerAccountManager.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Singleton;
using nuvra::core::toString;
using nuvra::network::NetworkMessage;
using nuvra::video::Text;
using shared::core::MessageType;
using shared::world::World;

// A game on the player's own machine is not reported to the master server.
const std::string OWN_MACHINE = "127.0.0.1";

// World, menus and client are process-wide singletons fetched on each call, so no handler keeps a
// reference that could outlive a screen change.
World& world() { return Singleton<World>::getInstance(); }
MenuScreen& menus() { return Singleton<MenuScreen>::getInstance(); }
nuvra::network::TCPClient& client() { return Singleton<nuvra::network::TCPClient>::getInstance(); }

}  // namespace

// Drains both queues in one pass, first what the server sent, then what the player typed; a
// message of type 0 marks an empty queue. ENDS skips the chat lines, because the server has closed
// the game, while STOPS only leaves the receiving loop, so lines typed before the game started
// still go out.
void GameLobbyPanel::communicate() {
    for (NetworkMessage message = client().receiveMessage(GAME_SERVER_CONNECTION); message.getType() != 0;
         message = client().receiveMessage(GAME_SERVER_CONNECTION)) {
        const MessageReading reading = handleServerMessage(message);
        if (reading == MessageReading::ENDS) {
            return;
        }
        if (reading == MessageReading::STOPS) {
            break;
        }
    }
    for (NetworkMessage line = chatContainer->popMessage(); line.getType() != 0;
         line = chatContainer->popMessage()) {
        client().sendMessage(line);
    }
}

// Gives each message to its handler and tells communicate whether to read on. Just Disconnect and
// GameStarting stop the reading; a type without a case is dropped and the next message is read.
// Handlers take their fields from the message in the order the server wrote them, so the order of
// reads is part of the protocol.
MessageReading GameLobbyPanel::handleServerMessage(NetworkMessage& message) {
    switch (message.getType()) {
        case MessageType::PlayerID:
            takePlayerID(message);
            break;
        case MessageType::InfoText:
            showInfoText(message);
            break;
        case MessageType::Authenticating:
            menus().getWaitContainer()->setText(Text(languageText("lAuthenticating")), true);
            break;
        case MessageType::Chat:
            showChat(message);
            break;
        case MessageType::ConnectionLost:
            loseConnection();
            break;
        case MessageType::OutdatedVersion:
            menus().getRulesPanel()->setShown(false, true);
            releaseReturnPanel();
            handleOutdatedVersion(this);
            break;
        case MessageType::Authenticated:
            showAuthenticated();
            break;
        case MessageType::Disconnect:
            showDisconnect(message);
            return MessageReading::ENDS;
        case MessageType::PlayerAccounts:
            Singleton<shared::core::PlayerAccountManager>::getInstance().deserializePlayerAccounts(message);
            break;
        case MessageType::Players:
            world().getSerializer().deserializePlayers(message, true);
            break;
        case MessageType::Refresh:
        case MessageType::ReadyChanged:
            refresh();
            break;
        case MessageType::AddressRequest:
            reportAddress();
            break;
        case MessageType::Settings:
            takeSettings(message);
            break;
        case MessageType::RuleSet:
            takeRuleSet(message);
            break;
        case MessageType::ServerName:
        case MessageType::ServerPassword: {
            std::string text;
            // Both types carry one string, so it is read once and the type only picks the box it
            // goes into.
            message >> text;
            (message.getType() == MessageType::ServerName ? serverNameBox : serverPasswordBox)
                ->setText(Text(text));
            break;
        }
        case MessageType::NameChanged:
            ignoreNameChange(message);
            break;
        case MessageType::Slots:
            world().getSerializer().deserializeSlots(message);
            break;
        case MessageType::GameStarting:
            startGame();
            // The rest of the new world's batch is the world screen's.
            return MessageReading::STOPS;
        default:
            break;
    }
    return MessageReading::GOES_ON;
}

// Tells the master server the host and port under which this client reached the game server. The
// address is taken from the live connection, so this has to run while the connection is up. The
// check for the player's own machine belongs to takePlayerID; an AddressRequest is answered
// without it.
void GameLobbyPanel::reportAddress() {
    shared::core::GameServerAddress address;
    address.host = client().getRemoteHost(GAME_SERVER_CONNECTION);
    address.port = client().getRemotePort(GAME_SERVER_CONNECTION);
    nuvra::core::Packet packet;
    packet << address;
    // The connection is named here because the report goes to the master server, not to the game
    // server that prompted it.
    client().sendMessage(MessageType::ClientAddress, packet, MASTER_SERVER_CONNECTION);
}

// Starts the lobby for a new game: what the last game left in the chat log, the input box and the
// account list is cleared before this game's messages fill them. The accounts come later in a
// PlayerAccounts message, so clearing them after that one would lose them.
void GameLobbyPanel::takePlayerID(NetworkMessage& message) {
    if (client().getRemoteHost(GAME_SERVER_CONNECTION) != OWN_MACHINE) {
        reportAddress();
    }
    chatContainer->getLogField()->clear();
    chatContainer->getInputBox()->setText(Text());
    // The ID travels as one byte, so it ranges from 0 to 255; reading into a wider type would take
    // the wrong number of bytes.
    unsigned char id = 0;
    message >> id;
    world().setLocalPlayerID(id);
    Singleton<shared::core::PlayerAccountManager>::getInstance().clear();
}

void GameLobbyPanel::showChat(NetworkMessage& message) {
    // The return value of addChatLine decides whether the line is also heard.
    if (addChatLine(message, *chatContainer->getLogField(), ChatLineStyle{"[", "]", true})) {
        beep();
    }
}

void GameLobbyPanel::showInfoText(NetworkMessage& message) {
    chatContainer->getLogField()->addText(readFormattedPeerText(message), false);
    beep();
}

// Ends the join that handOverToLobby began: the panel the player came from and the wait overlay
// go, then the lobby, hidden until now, shows itself.
void GameLobbyPanel::showAuthenticated() {
    menus().getReturnPanel()->setShown(false, true);
    menus().getWaitContainer()->setShown(false, true);
    setShown(true, true);
}

// The connection broke without a word from the server, so the message comes from the language
// table. The return panel is hidden before it is handed to the message box, which brings it back
// afterwards.
void GameLobbyPanel::loseConnection() {
    leave();
    releaseReturnPanel();
    menus().getMessagePanel()->show(languageText("lNetworkError"), languageText("lConnectionLost"),
                                    menus().getReturnPanel());
}

// The server ended the game and says why, so title and text come out of the message instead of the
// language table.
void GameLobbyPanel::showDisconnect(NetworkMessage& message) {
    leave();
    releaseReturnPanel();
    menus().getGameBrowserPanel()->setShown(false, true);
    // Title and text are read in two statements because C++ leaves the order of evaluating
    // function arguments open; read inside the call below, they could be swapped.
    const Text title = readPeerText(message);
    const Text text = readFormattedPeerText(message);
    menus().getMessagePanel()->showAsIs(title, text, menus().getReturnPanel());
}

void GameLobbyPanel::releaseReturnPanel() {
    // Before the server took the player in, the panel that started the join
    // is still shown, waiting; hidden, it forgets the join and is ready for
    // the next, once the message box shows it again.
    menus().getReturnPanel()->setShown(false, true);
}

// New settings change what the rules panel displays, so it is loaded again after the world has
// taken them, not before.
void GameLobbyPanel::takeSettings(NetworkMessage& message) {
    world().getSerializer().deserializeSettings(message, false);
    reloadShownRules();
}

void GameLobbyPanel::takeRuleSet(NetworkMessage& message) {
    unsigned char received = 0;
    message >> received;
    world().setRuleSet(received);
    // The world keeps only what it knows of: list and hint show that.
    const unsigned int ruleSet = world().getRuleSet();
    // List and hint both use the number read back from the world, so they cannot disagree with it.
    // If the world holds 2, entry 2 is selected and the hint is the text of "lRuleSet2Hint".
    ruleSetList->setSelectedItem(ruleSet);
    ruleSetList->setHint(peerText("lRuleSet" + toString(ruleSet) + "Hint"), false);
    reloadShownRules();
}

// A hidden rules panel is left alone; only one in view would otherwise go on showing the old
// rules.
void GameLobbyPanel::reloadShownRules() {
    RulesPanel& rules = *menus().getRulesPanel();
    if (rules.isShown()) {
        rules.loadRules();
    }
}

// Hands the connection over to the world screen. The old world is emptied before the screen
// changes, so the batch that follows is read into a clear one, and the overlay covers the wait for
// it. The caller must stop receiving after this, or the lobby would swallow the new world's
// messages.
void GameLobbyPanel::startGame() {
    WaitContainer& wait = *menus().getWaitContainer();
    wait.setText(Text(languageText("lReceivingWorld")), true);
    wait.setShown(true, true);
    world().clear(false);
    // The players are gone: nothing in the lobby may act on them until it is shown again.
    setEnabled(false);
    getGUI().setScreen(&Singleton<WorldScreen>::getInstance());
}

void GameLobbyPanel::beep() {
    Singleton<nuvra::audio::Mixer>::getInstance().playSound("sBeep", "Effects", false, "");
}

}  // namespace veltrane::client::gui
