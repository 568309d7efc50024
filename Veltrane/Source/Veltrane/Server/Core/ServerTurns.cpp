/*
 * Ends a turn on the server, either directly or because its time has run out, and tells the
 * players the outcome. updateTurnTimer adds up elapsed time while turnTimerRunning is set, and
 * past the limit marks everybody ready and calls processTurn. That stops the timer, lets the world
 * compute the turn, starts the timer again if the world has a limit and sends the new state. After
 * a finished game the next call leads back to the lobby instead.
 */
#include <cmath>
#include <list>

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Network/TCPServer.h"
#include "Nuvra/System/ArgumentManager.h"
#include "Veltrane/Server/Core/Server.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::server::core {

namespace {

using nuvra::core::Packet;
using nuvra::core::Singleton;
using shared::core::MessageType;
using shared::world::World;

constexpr unsigned int NO_TURN_TIME_LIMIT = 5;
constexpr int VICTORY_EVENT = 0;
constexpr int DEFEAT_EVENT = 1;

std::string formatTotalShare(const shared::world::Player& player) {
    // Rounds to a whole number for the log: a share of 33.4 is written from 33.0, one of 33.5 from
    // 34.0.
    return nuvra::core::toString(std::round(static_cast<double>(player.getTotalShare())));
}

// The official log: the turn, then who won or lost in it.
void logTurnStarted(World& world) {
    NUVRA_LOG("Turn " + nuvra::core::toString(world.getTurn()) + " has started.");
    std::list<shared::world::WorldEvent> events = world.getEvents();
    for (const shared::world::WorldEvent& event : events) {
        const shared::world::Player* player = event.getPlayer();
        if (player == nullptr) {
            continue;
        }
        if (event.getType() == VICTORY_EVENT) {
            NUVRA_LOG(player->getName(true) + " is victorious (" + formatTotalShare(*player) + "% total).");
        } else if (event.getType() == DEFEAT_EVENT) {
            NUVRA_LOG(player->getName(true) + " has been defeated (" + formatTotalShare(*player) +
                      "% total).");
        }
    }
}

}  // namespace

void Server::processTurn() {
    // Done before the early return, so the lobby is not left with a running timer. The zero also
    // makes sendTurnTimer report the full duration for the new turn.
    turnTimerRunning = false;
    turnTime = 0;
    World& world = Singleton<World>::getInstance();
    // Everybody has seen the end of the game already; this turn's end is the lobby.
    if (world.isGameOver() || world.getActivePlayerCount() == 0) {
        backToLobby();
        return;
    }
    bool official = Singleton<nuvra::system::ArgumentManager>::getInstance().isSet("official");
    if (official) {
        NUVRA_LOG("Processing turn...");
    }
    world.processTurn();
    // Must precede sendWorldState, which copies the flag into the TurnTimer message.
    if (world.getTurnTimeLimit() != NO_TURN_TIME_LIMIT) {
        turnTimerRunning = true;
    }
    sendWorldState(-1, false);
    if (official) {
        logTurnStarted(world);
    }
    if (world.isGameOver()) {
        reportStatistics();
    }
}

void Server::updateTurnTimer(unsigned int elapsed) {
    if (!turnTimerRunning) {
        return;
    }
    turnTime += elapsed;
    World& world = Singleton<World>::getInstance();
    // The whole limit is the players' own: only time beyond it ends the turn.
    if (turnTime <= world.getTurnDuration()) {
        return;
    }
    turnTimerRunning = false;
    turnTime = 0;
    // Set before the players are serialized, so clients see everybody as ready before the new turn
    // arrives.
    world.setAllReady(true);
    sendToAll(MessageType::Players, world.getSerializer().serializePlayers(-1));
    sendToAll(MessageType::ReadyChanged);
    processTurn();
}

}  // namespace veltrane::server::core
