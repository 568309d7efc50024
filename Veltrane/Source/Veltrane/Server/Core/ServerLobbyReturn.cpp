/*
 * Ends a game and takes the server back to the lobby. The finished game's flags and timers go
 * first, then the players still held for a reconnection, then the world, and only then are the
 * clients told, so what they get describes the cleared world.
 */
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/StringManager.h"
#include "Veltrane/Server/Core/Server.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::server::core {

namespace {

using nuvra::core::Singleton;
using shared::core::MessageType;
using shared::world::World;

}  // namespace

void Server::backToLobby() {
    statisticsSent = false;
    turnTimerRunning = false;
    turnTime = 0;
    masterServerTimer.reset();

    // Whoever is still held will not come back to this game.
    returningToLobby = true;
    // A slot without an active timer is reset too. A timer that was only stopped, as after a
    // rejoin, would otherwise carry its shortened time into the next game.
    for (unsigned int playerID = 0; playerID < reconnectionTimers.size(); ++playerID) {
        if (reconnectionTimers[playerID].isActive()) {
            disconnectPlayer(playerID, false);
            reconnectionTimers[playerID].stop();
        }
        reconnectionTimers[playerID].reset();
    }
    returningToLobby = false;
    // The list goes into makeStatisticsReport, so an account left here would turn up in the next
    // game's report.
    departedAccounts.clear();
    sendRankedReport();

    World& world = Singleton<World>::getInstance();
    world.clear(true);
    // Turn 0 is how the handlers recognise the lobby.
    world.setTurn(0);
    // The lobby shows a random choice again, not what the last world drew.
    auto& strings = Singleton<nuvra::core::StringManager>::getInstance();
    world.setClimate(strings.getUnsignedInt("wClimate"));
    world.setLakeDensity(strings.getUnsignedInt("wLakeDensity"));
    world.setMountainDensity(strings.getUnsignedInt("wMountainDensity"));

    shared::world::Serializer& serializer = world.getSerializer();
    sendToAll(MessageType::BackToLobby);
    sendToAll(MessageType::Players, serializer.serializePlayers(-1));
    sendToAll(MessageType::Slots, serializer.serializeSlots(-1));
    sendToAll(MessageType::Refresh);
    NUVRA_LOG("Lobby entered.");
}

}  // namespace veltrane::server::core
