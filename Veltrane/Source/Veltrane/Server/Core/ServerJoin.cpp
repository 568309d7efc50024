#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Core/StringUtilities.h"
#include "Nuvra/Network/TCPServer.h"
#include "Nuvra/System/ArgumentManager.h"
#include "Veltrane/Server/Core/Server.h"
#include "Veltrane/Shared/Core/DisconnectNotice.h"
#include "Veltrane/Shared/Core/InputPatterns.h"
#include "Veltrane/Shared/Core/JoinRequest.h"
#include "Veltrane/Shared/Core/LanguageText.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/Core/PlayerAccountManager.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::server::core {

namespace {

using nuvra::core::Singleton;
using nuvra::network::TCPServer;
using shared::core::MessageType;
using shared::world::Player;
using shared::world::World;

constexpr unsigned int ADMINISTRATOR = 0;
constexpr unsigned int PLAYER_WITHOUT_LOBBY_RIGHTS = 2;
constexpr unsigned int RANDOM_EMPIRE = 6;
const std::string LOCAL_HOST = "127.0.0.1";

// Only a server that a client started on this machine for itself trusts the
// machine's own address: on a dedicated server every user of the host, and
// anybody behind a local proxy or tunnel, would get the lobby rights.
bool isLocalAdministrator(const std::string& host) {
    auto& arguments = Singleton<nuvra::system::ArgumentManager>::getInstance();
    return host == LOCAL_HOST && (arguments.isSet("no-dedicated") || arguments.isSet("loopback-only"));
}

}  // namespace

void Server::handleJoin(nuvra::network::NetworkMessage& message) {
    TCPServer& tcpServer = Singleton<TCPServer>::getInstance();
    unsigned int sender = message.getSenderID();
    std::string host = tcpServer.getRemoteHost(sender);
    NUVRA_LOG("New player (" + host + ":" + nuvra::core::toString(tcpServer.getRemotePort(sender)) +
              ") is joining...");
    shared::core::JoinRequest request;
    message >> request;

    bool administrator = isLocalAdministrator(host);
    const std::string& password = Singleton<nuvra::core::StringManager>::getInstance().get("gServerPassword");
    if (!administrator && !password.empty() && request.serverPassword != password) {
        refuseJoin(sender, "lIncorrectPassword");
        return;
    }
    if (!nuvra::core::matchRegex(request.playerName, shared::core::NamePattern)) {
        refuseJoin(sender, "lInvalidName");
        return;
    }
    NUVRA_LOG("Player renamed to " + request.playerName + ".");
    if (administrator) {
        NUVRA_LOG(request.playerName + " is an administrator.");
    }

    // A held player comes back through his name and key, on whatever
    // connection number his new connection got.
    int joinedAs = playerConnections.findPlayer(sender);
    Player* held = joinedAs == PlayerConnections::NONE ? findHeldPlayer(request.playerName) : nullptr;
    if (held != nullptr) {
        rejoinPlayer(*held, sender, request.sessionKey);
        return;
    }
    if (sender >= PLAYERS) {
        refuseJoin(sender, "lServerFull");
        return;
    }

    World& world = Singleton<World>::getInstance();
    // A computer player's identifier may be this connection's number: the
    // world then has no player for it, and only this connection is refused.
    Player* player = world.createPlayer(sender, request.playerName, -1);
    logPlayerSlots("Server create player.");
    if (player == nullptr) {
        // A client that joins twice must not leave a player behind whose
        // connection is gone: he would hold his slot and the lobby's start.
        // The refusal closes the connection.
        if (joinedAs != PlayerConnections::NONE) {
            playerConnections.detach(static_cast<unsigned int>(joinedAs));
            disconnectPlayer(static_cast<unsigned int>(joinedAs), false);
        }
        refuseJoin(sender, "lServerFull");
        return;
    }
    if (player->getID() != sender) {
        // The world handed back the player of that name, who is still
        // connected or a computer player; the newcomer must not take his
        // place or his answers.
        refuseJoin(sender, "lInvalidName");
        return;
    }

    // From here on the newcomer hears what everybody hears.
    playerConnections.attach(sender, sender);
    if (!player->isSpectator()) {
        stopCountdown(true);
    }
    player->setEmpire(world.isEmpireAvailable(request.empire) ? request.empire : RANDOM_EMPIRE);
    player->setHandicap(request.handicap);
    player->setType(administrator ? ADMINISTRATOR : PLAYER_WITHOUT_LOBBY_RIGHTS);
    Singleton<shared::core::PlayerAccountManager>::getInstance().getPlayerAccount(sender).reset();
    welcomePlayer(*player, request.sessionKey);
}

void Server::welcomePlayer(shared::world::Player& player, const boost::uuids::uuid& sessionKey) {
    World& world = Singleton<World>::getInstance();
    unsigned int id = player.getID();
    nuvra::core::Packet playerID;
    playerID << static_cast<unsigned char>(id);
    sendToPlayer(id, MessageType::PlayerID, playerID);

    nuvra::core::Packet joining;
    joining << shared::core::LanguageText{"lPlayerJoining", {player.getName(false)}};
    for (const Player* other : world.getPlayers()) {
        if (other != nullptr && other != &player) {
            sendToPlayer(other->getID(), MessageType::InfoText, joining);
        }
    }

    auto& accounts = Singleton<shared::core::PlayerAccountManager>::getInstance();
    accounts.getPlayerAccount(id).sessionKey = sessionKey;
    sendToAll(MessageType::PlayerAccounts, accounts.serializePlayerAccounts(static_cast<int>(id)));
    sendToPlayer(id, MessageType::PlayerAccounts, accounts.serializePlayerAccounts(-1));

    sendLobbyState(id, player.getSlot());
    if (world.getTurn() != 0) {
        sendNewWorld(static_cast<int>(id));
    }
}

Player* Server::findHeldPlayer(const std::string& name) const {
    for (Player* player : Singleton<World>::getInstance().getPlayers()) {
        if (player != nullptr && player->getName(false) == name &&
            reconnectionTimers[player->getID()].isActive()) {
            return player;
        }
    }
    return nullptr;
}

void Server::refuseJoin(unsigned int connectionID, const std::string& reason) {
    TCPServer& tcpServer = Singleton<TCPServer>::getInstance();
    nuvra::core::Packet notice;
    notice << shared::core::DisconnectNotice{"lServerInfo", {reason, {}}};
    tcpServer.sendMessage(MessageType::Disconnect, notice, connectionID);
    // The reason must reach the client before its connection closes.
    tcpServer.disconnectAfterWrites(connectionID);
    NUVRA_LOG(Singleton<nuvra::core::StringManager>::getInstance().get(reason));
}

}  // namespace veltrane::server::core
