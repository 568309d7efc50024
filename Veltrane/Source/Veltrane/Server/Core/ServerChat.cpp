#include "Nuvra/Core/Logger.h"
#include "Nuvra/System/ArgumentManager.h"
#include "Veltrane/Server/Core/Server.h"
#include "Veltrane/Shared/Core/ChatMessage.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::server::core {

namespace {

using nuvra::core::Singleton;
using shared::core::MessageType;
using shared::world::Player;
using shared::world::World;

constexpr signed char EVERYBODY = -1;

}  // namespace

void Server::handleChat(nuvra::network::NetworkMessage& message) {
    World& world = Singleton<World>::getInstance();
    const Player* sender = findSender(message);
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
    if (chat.recipient == EVERYBODY) {
        if (official) {
            NUVRA_LOG(name + " chats to (All): " + chat.text);
        }
        sendToAll(MessageType::Chat, relay);
        return;
    }
    // Only a joined human reads his chat; a computer player's number, or a
    // held player's, may be some other peer's connection.
    auto recipientID = static_cast<unsigned char>(chat.recipient);
    if (playerConnections.findConnection(recipientID) == PlayerConnections::NONE) {
        return;
    }
    if (official) {
        NUVRA_LOG(name + " chats to " + world.getPlayer(recipientID)->getName(true) + ": " + chat.text);
    }
    sendToPlayer(sender->getID(), MessageType::Chat, relay);
    sendToPlayer(recipientID, MessageType::Chat, relay);
}

}  // namespace veltrane::server::core
