/*
 * Finds the player behind a connection and sends messages to one client, to all or to the
 * spectators. playerConnections translates between player IDs and connection IDs, with NONE for no
 * match. A message to a player without a connection is dropped silently, so callers need not check
 * for one first.
 */
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Network/TCPServer.h"
#include "Veltrane/Server/Core/Server.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::server::core {

namespace {

using nuvra::core::Packet;
using nuvra::core::Singleton;
using nuvra::network::TCPServer;
using shared::world::Player;
using shared::world::World;

}  // namespace

// A connection is not yet a player: before the join this gives nullptr, and the callers must test
// for it.
Player* Server::findSender(const nuvra::network::NetworkMessage& message) const {
    int playerID = playerConnections.findPlayer(message.getSenderID());
    return playerID == PlayerConnections::NONE
               ? nullptr
               : Singleton<World>::getInstance().getPlayer(static_cast<unsigned int>(playerID));
}

void Server::sendToAll(unsigned short type, const Packet& packet) const {
    TCPServer& tcpServer = Singleton<TCPServer>::getInstance();
    for (unsigned int connectionID : playerConnections.getConnections()) {
        tcpServer.sendMessage(type, packet, connectionID);
    }
}

void Server::sendToPlayer(unsigned int playerID, unsigned short type, const Packet& packet) const {
    int connectionID = playerConnections.findConnection(playerID);
    if (connectionID != PlayerConnections::NONE) {
        Singleton<TCPServer>::getInstance().sendMessage(type, packet,
                                                        static_cast<unsigned int>(connectionID));
    }
}

// Here -1 means everybody and any other negative number nobody: 3 reaches player 3, -1 all
// connections, -2 none. The test for target >= 0 also keeps a negative number from becoming a huge
// ID in the cast.
void Server::sendToTarget(int target, unsigned short type, const Packet& packet) const {
    if (target == -1) {
        sendToAll(type, packet);
    } else if (target >= 0) {
        sendToPlayer(static_cast<unsigned int>(target), type, packet);
    }
}

void Server::sendToSpectators(unsigned short type, const Packet& packet) const {
    for (const Player* player : Singleton<World>::getInstance().getPlayers()) {
        if (player != nullptr && player->isSpectator()) {
            sendToPlayer(player->getID(), type, packet);
        }
    }
}

void Server::announce(const shared::core::LanguageText& text) const {
    Packet packet;
    packet << text;
    // The log reads from a copy, so the packet goes to the clients just as it was written.
    Packet shown(packet.getData());
    NUVRA_LOG(shared::core::readFormattedText(shown));
    sendToAll(shared::core::MessageType::InfoText, packet);
}

}  // namespace veltrane::server::core
