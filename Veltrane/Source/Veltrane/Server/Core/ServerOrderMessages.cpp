/*
 * Handles what players send about diplomacy, targets, surrender and the state of the world. Each
 * handler first finds the player behind the connection and returns without effect if there is
 * none. What passes the checks changes the world, and the result or the order itself goes out to
 * those concerned. Turn 0 means the lobby, where a surrender is ignored and shared radar triggers
 * no update.
 */
#include "Veltrane/Server/Core/Server.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/World/OrderCheck.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::server::core {

namespace {

using nuvra::core::Packet;
using nuvra::core::Singleton;
using shared::core::MessageType;
using shared::world::Player;
using shared::world::World;

constexpr unsigned int PLAYING = 0;

// The diplomacy needs the setting that allows it.
const Player* allowDiplomacy(const Player* sender) {
    // A null sender stays null, so the callers need one test for both an unknown sender and a
    // forbidden diplomacy.
    return Singleton<World>::getInstance().getDynamicAlliances() ? sender : nullptr;
}

}  // namespace

void Server::handleCeasedFire(nuvra::network::NetworkMessage& message) {
    const Player* sender = allowDiplomacy(findSender(message));
    if (sender == nullptr) {
        return;
    }
    // The player is the one found by the connection, so the sender's identity does not rest on
    // what the message says. The same holds for the shared radar.
    Singleton<World>::getInstance().getSerializer().deserializeCeasedFire(static_cast<int>(sender->getID()),
                                                                          message);
    sendAllies(-1);
}

void Server::handleSharedRadar(nuvra::network::NetworkMessage& message) {
    const Player* sender = allowDiplomacy(findSender(message));
    if (sender == nullptr) {
        return;
    }
    World& world = Singleton<World>::getInstance();
    world.getSerializer().deserializeSharedRadar(static_cast<int>(sender->getID()), message);
    // In the lobby the choice is stored, but there is no view of a running game to send again.
    if (world.getTurn() == 0) {
        return;
    }
    // What each player may see has changed.
    sendToAll(MessageType::WorldUpdateBegin);
    sendOperations(-1);
    sendUnits(-1);
    sendVisibleTerritories(-1);
    sendToAll(MessageType::Refresh);
    sendToAll(MessageType::WorldUpdateEnd);
}

void Server::handleUnitTargets(nuvra::network::NetworkMessage& message) {
    World& world = Singleton<World>::getInstance();
    const Player* sender = findSender(message);
    // An order for somebody else's unit, or onto ground it cannot enter, is
    // dropped whole: neither relayed nor applied.
    if (sender == nullptr || !shared::world::OrderCheck(world).acceptsUnitTargets(message, sender->getID())) {
        return;
    }
    // The order is relayed as it came in, and only then read into the world. It goes to allies and
    // spectators rather than through sendToAll, which would show it to the opponents.
    sendToAllies(static_cast<int>(sender->getID()), message.getType(), message);
    sendToSpectators(message.getType(), message);
    world.getSerializer().deserializeUnitTargets(message);
}

void Server::handleOperationTargets(nuvra::network::NetworkMessage& message) {
    World& world = Singleton<World>::getInstance();
    const Player* sender = findSender(message);
    if (sender == nullptr ||
        !shared::world::OrderCheck(world).acceptsOperationTargets(message, sender->getID())) {
        return;
    }
    // Same order of steps as for units: check, relay, apply.
    sendToAllies(static_cast<int>(sender->getID()), message.getType(), message);
    sendToSpectators(message.getType(), message);
    world.getSerializer().deserializeOperationTargets(message);
}

void Server::handleSurrender(nuvra::network::NetworkMessage& message) {
    World& world = Singleton<World>::getInstance();
    const Player* player = findSender(message);
    // There is nothing to surrender in the lobby.
    if (player == nullptr || player->getState() != PLAYING || world.getTurn() == 0) {
        return;
    }
    // The player stays in the world after a surrender, unlike in terminatePlayer, so the pointer
    // is still used for the name below.
    world.surrenderPlayer(player->getID());
    announce({"lPlayerSurrendered", {player->getName(true)}});
    sendToAll(MessageType::WorldUpdateBegin);
    sendToAll(MessageType::Players, world.getSerializer().serializePlayers(-1));
    sendUnits(-1);
    sendOperations(-1);
    sendEvents(-1);
    sendVisibleTerritories(-1);
    sendToAll(MessageType::Refresh);
    sendToAll(MessageType::WorldUpdateEnd);
    sendStatistics(-1);
    // This may be reached more than once in a game; reportStatistics itself sees to it that only
    // one report results.
    if (world.isGameOver()) {
        reportStatistics();
    }
}

void Server::handleWorldStateRequest(nuvra::network::NetworkMessage& message) {
    // A connection that never joined must not make everybody receive a batch.
    const Player* sender = findSender(message);
    if (sender == nullptr) {
        return;
    }
    sendWorldState(static_cast<int>(sender->getID()), true);
}

}  // namespace veltrane::server::core
