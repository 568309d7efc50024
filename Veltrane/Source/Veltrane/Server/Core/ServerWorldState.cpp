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

// -1 addresses every connection.
unsigned int toConnection(int target) { return static_cast<unsigned int>(target); }

// Each present player the target names (-1: all of them), in id order.
void forEachTarget(int target, const std::function<void(unsigned int)>& visit) {
    const std::vector<Player*>& players = Singleton<World>::getInstance().getPlayers();
    for (unsigned int id = 0; id < players.size(); ++id) {
        if (players[id] != nullptr && (target == -1 || target == static_cast<int>(id))) {
            visit(id);
        }
    }
}

// Every receiver gets the packet of his own view of the world.
void sendViews(int target, unsigned short type, Packet (Serializer::*serialize)(int) const) {
    Serializer& serializer = Singleton<World>::getInstance().getSerializer();
    TCPServer& tcpServer = Singleton<TCPServer>::getInstance();
    forEachTarget(target, [&](unsigned int id) {
        tcpServer.sendMessage(type, (serializer.*serialize)(static_cast<int>(id)), id);
    });
}

}  // namespace

void Server::sendWorldState(int target, bool withDiplomacy) {
    TCPServer& tcpServer = Singleton<TCPServer>::getInstance();
    World& world = Singleton<World>::getInstance();
    sendToAll(MessageType::WorldUpdateBegin);
    Packet turn;
    turn << static_cast<unsigned int>(world.getTurn());
    tcpServer.sendMessage(MessageType::Turn, turn, toConnection(target));
    sendToAll(MessageType::Players, world.getSerializer().serializePlayers(-1));
    if (world.getTurnTimeLimit() != NO_TURN_TIME_LIMIT) {
        sendTurnTimer(target);
    }
    if (withDiplomacy) {
        sendCeasedFireAndSharedRadar(target);
        sendAllies(target);
    }
    sendOperations(target);
    sendUnits(target);
    sendEvents(target);
    sendVisibleTerritories(target);
    sendToAll(MessageType::Refresh);
    tcpServer.sendMessage(MessageType::TurnStarted, Packet(), toConnection(target));
    sendStatistics(target);
    sendToAll(MessageType::WorldUpdateEnd);
}

void Server::sendTurnTimer(int target) {
    Packet packet;
    packet << shared::core::TurnTimerState{turnTimerRunning,
                                           Singleton<World>::getInstance().getTurnDuration() - turnTime};
    Singleton<TCPServer>::getInstance().sendMessage(MessageType::TurnTimer, packet, toConnection(target));
}

void Server::sendOperations(int target) {
    sendViews(target, MessageType::Operations, &Serializer::serializeOperations);
}

void Server::sendUnits(int target) { sendViews(target, MessageType::Units, &Serializer::serializeUnits); }

void Server::sendEvents(int target) { sendViews(target, MessageType::Events, &Serializer::serializeEvents); }

void Server::sendVisibleTerritories(int target) {
    sendViews(target, MessageType::VisibleTerritories, &Serializer::serializeVisibleTerritories);
}

void Server::sendAllies(int target) { sendViews(target, MessageType::Allies, &Serializer::serializeAllies); }

void Server::sendCeasedFireAndSharedRadar(int target) {
    Serializer& serializer = Singleton<World>::getInstance().getSerializer();
    TCPServer& tcpServer = Singleton<TCPServer>::getInstance();
    forEachTarget(target, [&](unsigned int id) {
        tcpServer.sendMessage(MessageType::CeasedFire, serializer.serializeCeasedFire(static_cast<int>(id)),
                              id);
        tcpServer.sendMessage(MessageType::SharedRadar, serializer.serializeSharedRadar(static_cast<int>(id)),
                              id);
    });
}

void Server::sendStatistics(int target) {
    World& world = Singleton<World>::getInstance();
    TCPServer& tcpServer = Singleton<TCPServer>::getInstance();
    Packet statistics = world.getSerializer().serializeStatistics();
    bool over = world.hasVictor() || world.areAllPlayersDefeated();
    // Players who still play must not learn how the others stand.
    forEachTarget(target, [&](unsigned int id) {
        if (!over && !world.getPlayer(id)->isSpectator()) {
            return;
        }
        tcpServer.sendMessage(MessageType::Statistics, statistics, id);
        if (over) {
            tcpServer.sendMessage(MessageType::GameOver, Packet(), id);
        }
    });
}

void Server::sendToAllies(int playerID, unsigned short type, const Packet& packet) const {
    World& world = Singleton<World>::getInstance();
    const Player* sender = playerID < 0 ? nullptr : world.getPlayer(static_cast<unsigned int>(playerID));
    if (sender == nullptr) {
        NUVRA_WARNING("Invalid player ID.");
        return;
    }
    TCPServer& tcpServer = Singleton<TCPServer>::getInstance();
    forEachTarget(-1, [&](unsigned int id) {
        const Player* other = world.getPlayer(id);
        if (other != sender && sender->isAlly(other)) {
            tcpServer.sendMessage(type, packet, id);
        }
    });
}

}  // namespace veltrane::server::core
