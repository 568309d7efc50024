#include "Nuvra/Network/TCPServer.h"
#include "Nuvra/System/ArgumentManager.h"
#include "Veltrane/Server/Core/Server.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::server::core {

namespace {

using nuvra::core::Singleton;
using nuvra::network::TCPServer;
using shared::core::MessageType;
using shared::world::Player;
using shared::world::World;

constexpr unsigned int EVERY_CONNECTION = nuvra::network::TCPCommunicator::ANY_CONNECTION;

}  // namespace

void Server::handleReady(nuvra::network::NetworkMessage& message) {
    World& world = Singleton<World>::getInstance();
    unsigned int sender = message.getSenderID();
    const Player* player = world.getPlayer(sender);
    // A spectator's readiness counts only while nobody plays.
    if (player == nullptr || (player->isSpectator() && world.getHumanPlayerCount() != 0)) {
        return;
    }
    world.toggleReady(sender);
    TCPServer& tcpServer = Singleton<TCPServer>::getInstance();
    tcpServer.sendMessage(MessageType::Players, world.getSerializer().serializePlayers(-1), EVERY_CONNECTION);
    tcpServer.sendMessage(MessageType::ReadyChanged, nuvra::core::Packet(), EVERY_CONNECTION);
    if (!areAllPlayersReady()) {
        if (world.getTurn() == 0) {
            stopCountdown(false);
        }
        return;
    }
    if (world.getTurn() == 0) {
        startGame();
    } else {
        world.setAllReady(false);
        processTurn();
    }
}

bool Server::areAllPlayersReady() const {
    for (const Player* player : Singleton<World>::getInstance().getPlayers()) {
        if (player != nullptr && !player->isReady()) {
            return false;
        }
    }
    return true;
}

void Server::startGame() {
    World& world = Singleton<World>::getInstance();
    // An official game needs two human players.
    if (Singleton<nuvra::system::ArgumentManager>::getInstance().isSet("official") &&
        world.getHumanPlayerCount() <= 1) {
        return;
    }
    // Nobody else would have to wait for a lone human.
    if (world.getNonComputerPlayerCount() == 1) {
        createWorld();
        sendNewWorld(-1);
    } else {
        startCountdown();
    }
}

}  // namespace veltrane::server::core
