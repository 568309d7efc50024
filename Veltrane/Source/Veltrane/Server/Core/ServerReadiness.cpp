/*
 * Turns a player's ready toggle into the next step: a start in the lobby, or the processing of the
 * turn in a running game. The new state is sent to everybody before it is acted on, and one
 * unready player holds up all the others.
 */
#include "Nuvra/System/ArgumentManager.h"
#include "Veltrane/Server/Core/Server.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::server::core {

namespace {

using nuvra::core::Singleton;
using shared::core::MessageType;
using shared::world::Player;
using shared::world::World;

}  // namespace

void Server::handleReady(nuvra::network::NetworkMessage& message) {
    World& world = Singleton<World>::getInstance();
    const Player* player = findSender(message);
    // A spectator's readiness counts only while nobody plays.
    if (player == nullptr || (player->isSpectator() && world.getHumanPlayerCount() != 0)) {
        return;
    }
    world.toggleReady(player->getID());
    sendToAll(MessageType::Players, world.getSerializer().serializePlayers(-1));
    sendToAll(MessageType::ReadyChanged);
    if (!areAllPlayersReady()) {
        if (world.getTurn() == 0) {
            // Somebody has taken his readiness back, so a countdown must not run on.
            stopCountdown(false);
        }
        return;
    }
    if (world.getTurn() == 0) {
        startGame();
    } else {
        // If the flags stayed set, the next toggle would take a player's readiness back instead of
        // giving it.
        world.setAllReady(false);
        processTurn();
    }
}

// Only empty slots are skipped, so spectators and computer players count too. With no players the
// result is true.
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
