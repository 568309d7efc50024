#include "Nuvra/Core/Logger.h"
#include "Nuvra/Network/TCPServer.h"
#include "Nuvra/System/ArgumentManager.h"
#include "Veltrane/Server/Core/Server.h"
#include "Veltrane/Shared/Core/ChatMessage.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::server::core {

namespace {

using nuvra::core::Singleton;
using nuvra::network::TCPServer;
using shared::core::MessageType;
using shared::world::Player;
using shared::world::World;

constexpr signed char EVERYBODY = -1;

}  // namespace

void Server::handleChat(nuvra::network::NetworkMessage& message) {
    World& world = Singleton<World>::getInstance();
    const Player* sender = world.getPlayer(message.getSenderID());
    if (sender == nullptr) {
        return;
    }
    shared::core::ChatMessage chat;
    message >> chat;
    // The relay is the sender's id and the payload exactly as received.
    nuvra::core::Packet relay;
    relay << static_cast<unsigned char>(sender->getID()) << static_cast<const nuvra::core::Packet&>(message);

    bool official = Singleton<nuvra::system::ArgumentManager>::getInstance().isSet("official");
    const std::string& name = sender->getName(true);
    // Spectators must not tell the players what they see of the game.
    if (sender->isSpectator() && !world.getPublicSpectatorChat() && world.getTurn() != 0 &&
        !world.isGameOver()) {
        if (official) {
            NUVRA_LOG(name + " chats to [Spectators]: " + chat.text);
        }
        sendToSpectators(MessageType::Chat, relay);
        return;
    }
    TCPServer& tcpServer = Singleton<TCPServer>::getInstance();
    if (chat.recipient != EVERYBODY) {
        const Player* recipient = world.getPlayer(static_cast<unsigned char>(chat.recipient));
        if (official && recipient != nullptr) {
            NUVRA_LOG(name + " chats to " + recipient->getName(true) + ": " + chat.text);
        }
        tcpServer.sendMessage(MessageType::Chat, relay, sender->getID());
    } else if (official) {
        NUVRA_LOG(name + " chats to (All): " + chat.text);
    }
    // Widened as a signed byte: everybody becomes every connection.
    tcpServer.sendMessage(MessageType::Chat, relay,
                          static_cast<unsigned int>(static_cast<int>(chat.recipient)));
}

void Server::sendToSpectators(unsigned short type, const nuvra::core::Packet& packet) {
    TCPServer& tcpServer = Singleton<TCPServer>::getInstance();
    for (const Player* player : Singleton<World>::getInstance().getPlayers()) {
        if (player != nullptr && player->isSpectator()) {
            tcpServer.sendMessage(type, packet, player->getID());
        }
    }
}

}  // namespace veltrane::server::core
