/*
 * Sends the running game to the players, giving them their own view where the content depends on
 * the receiver. sendWorldState fixes the order of an update and calls the smaller senders. Those
 * go through forEachTarget, which turns a target into player IDs and connections, and mostly
 * through sendViews, which serializes once per receiver. Statistics and messages to allies use the
 * same walk but add their own condition on who receives them.
 */
#include <functional>

#include "Nuvra/Core/Logger.h"
#include "Nuvra/Network/TCPServer.h"
#include "Veltrane/Server/Core/Server.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/Core/TurnTimerState.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::server::core {

namespace {

using nuvra::core::Packet;
using nuvra::core::Singleton;
using nuvra::network::TCPServer;
using shared::core::MessageType;
using shared::world::Player;
using shared::world::Serializer;
using shared::world::World;

constexpr unsigned int NO_TURN_TIME_LIMIT = 5;

// Each joined player the target names (-1: all of them), in id order, with
// his connection; computer players and held players have none.
void forEachTarget(const PlayerConnections& connections, int target,
                   const std::function<void(unsigned int, unsigned int)>& visit) {
    const std::vector<Player*>& players = Singleton<World>::getInstance().getPlayers();
    for (unsigned int id = 0; id < players.size(); ++id) {
        // The index in the players list is the player ID, so gaps left by departed players stay in
        // the list as null and are skipped below.
        int connection = connections.findConnection(id);
        if (players[id] != nullptr && connection != PlayerConnections::NONE &&
            (target == -1 || target == static_cast<int>(id))) {
            // NONE has been ruled out above, so the cast cannot turn it into a connection number.
            visit(id, static_cast<unsigned int>(connection));
        }
    }
}

// Every receiver gets the packet of his own view of the world.
void sendViews(const PlayerConnections& connections, int target, unsigned short type,
               Packet (Serializer::*serialize)(int) const) {
    Serializer& serializer = Singleton<World>::getInstance().getSerializer();
    TCPServer& tcpServer = Singleton<TCPServer>::getInstance();
    forEachTarget(connections, target, [&](unsigned int id, unsigned int connection) {
        // The receiver's ID selects the view: with target 2, sendUnits serializes the units for
        // player 2 and sends them on his connection alone.
        tcpServer.sendMessage(type, (serializer.*serialize)(static_cast<int>(id)), connection);
    });
}

}  // namespace

// Begin and End enclose the update and go to everybody, as do Players and Refresh, even when
// target names one player. The other messages follow target, so the rest of the players then get
// an update without them.
void Server::sendWorldState(int target, bool withDiplomacy) {
    World& world = Singleton<World>::getInstance();
    sendToAll(MessageType::WorldUpdateBegin);
    Packet turn;
    turn << static_cast<unsigned int>(world.getTurn());
    sendToTarget(target, MessageType::Turn, turn);
    sendToAll(MessageType::Players, world.getSerializer().serializePlayers(-1));
    if (world.getTurnTimeLimit() != NO_TURN_TIME_LIMIT) {
        sendTurnTimer(target);
    }
    // The caller decides whether this is needed; processTurn leaves it out.
    if (withDiplomacy) {
        sendCeasedFireAndSharedRadar(target);
        sendAllies(target);
    }
    sendOperations(target);
    sendUnits(target);
    sendEvents(target);
    sendVisibleTerritories(target);
    sendToAll(MessageType::Refresh);
    sendToTarget(target, MessageType::TurnStarted, Packet());
    sendStatistics(target);
    sendToAll(MessageType::WorldUpdateEnd);
}

void Server::sendTurnTimer(int target) {
    Packet packet;
    // Sends the time left, not the time used: a duration of 60000 with a turnTime of 15000 gives
    // 45000. updateTurnTimer resets turnTime as soon as it exceeds the duration, which keeps the
    // subtraction from going below zero there.
    packet << shared::core::TurnTimerState{turnTimerRunning,
                                           Singleton<World>::getInstance().getTurnDuration() - turnTime};
    sendToTarget(target, MessageType::TurnTimer, packet);
}

void Server::sendOperations(int target) {
    sendViews(playerConnections, target, MessageType::Operations, &Serializer::serializeOperations);
}

void Server::sendUnits(int target) {
    sendViews(playerConnections, target, MessageType::Units, &Serializer::serializeUnits);
}

void Server::sendEvents(int target) {
    sendViews(playerConnections, target, MessageType::Events, &Serializer::serializeEvents);
}

void Server::sendVisibleTerritories(int target) {
    sendViews(playerConnections, target, MessageType::VisibleTerritories,
              &Serializer::serializeVisibleTerritories);
}

void Server::sendAllies(int target) {
    sendViews(playerConnections, target, MessageType::Allies, &Serializer::serializeAllies);
}

// Walks the targets itself because two messages go to each receiver, while sendViews handles a
// single type and serializer method.
void Server::sendCeasedFireAndSharedRadar(int target) {
    Serializer& serializer = Singleton<World>::getInstance().getSerializer();
    TCPServer& tcpServer = Singleton<TCPServer>::getInstance();
    forEachTarget(playerConnections, target, [&](unsigned int id, unsigned int connection) {
        tcpServer.sendMessage(MessageType::CeasedFire, serializer.serializeCeasedFire(static_cast<int>(id)),
                              connection);
        tcpServer.sendMessage(MessageType::SharedRadar, serializer.serializeSharedRadar(static_cast<int>(id)),
                              connection);
    });
}

void Server::sendStatistics(int target) {
    World& world = Singleton<World>::getInstance();
    TCPServer& tcpServer = Singleton<TCPServer>::getInstance();
    // Serialized once outside the walk, because the content is the same for all receivers, unlike
    // the views above.
    Packet statistics = world.getSerializer().serializeStatistics();
    bool over = world.hasVictor() || world.areAllPlayersDefeated();
    // Players who still play must not learn how the others stand.
    forEachTarget(playerConnections, target, [&](unsigned int id, unsigned int connection) {
        // forEachTarget has skipped the empty slots, so the player exists here. While the game
        // runs, spectators alone get past this line.
        if (!over && !world.getPlayer(id)->isSpectator()) {
            return;
        }
        tcpServer.sendMessage(MessageType::Statistics, statistics, connection);
        // GameOver follows the statistics on the same connection, so the final figures are sent
        // ahead of it.
        if (over) {
            tcpServer.sendMessage(MessageType::GameOver, Packet(), connection);
        }
    });
}

void Server::sendToAllies(int playerID, unsigned short type, const Packet& packet) const {
    World& world = Singleton<World>::getInstance();
    // The sign is tested before the cast, since -1 would otherwise become the huge unsigned ID
    // 4294967295.
    const Player* sender = playerID < 0 ? nullptr : world.getPlayer(static_cast<unsigned int>(playerID));
    if (sender == nullptr) {
        NUVRA_WARNING("Invalid player ID.");
        return;
    }
    TCPServer& tcpServer = Singleton<TCPServer>::getInstance();
    forEachTarget(playerConnections, -1, [&](unsigned int id, unsigned int connection) {
        const Player* other = world.getPlayer(id);
        // The sender is left out explicitly, so he gets no copy whatever isAlly says about a
        // player and himself.
        if (other != sender && sender->isAlly(other)) {
            tcpServer.sendMessage(type, packet, connection);
        }
    });
}

}  // namespace veltrane::server::core
