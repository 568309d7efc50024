#include "Nuvra/Network/TCPServer.h"
#include "Nuvra/System/ArgumentManager.h"
#include "Veltrane/Server/Core/Server.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::server::core {

namespace {

using nuvra::core::Singleton;
using shared::world::Player;
using shared::world::World;

}  // namespace

bool Server::holdLostPlayer(unsigned int playerID) {
    World& world = Singleton<World>::getInstance();
    const Player* player = world.getPlayer(playerID);
    // Only a human who plays a running game has units worth coming back to.
    if (player->isComputer() || player->isSpectator() || world.getTurn() == 0) {
        return false;
    }
    nuvra::core::CountdownTimer& timer = reconnectionTimers[playerID];
    if (!timer.isActive()) {
        announce({"lPlayerLeft", {player->getName(true)}});
        // The time left from an earlier loss in this game still counts.
        timer.start();
        // The lost connection's slot takes the next peer, which is nobody
        // until it joins; he himself comes back through his name and key.
        int connectionID = playerConnections.detach(playerID);
        if (connectionID != PlayerConnections::NONE) {
            Singleton<nuvra::network::TCPServer>::getInstance().disconnect(connectionID);
        }
        return true;
    }
    if (!timer.isExpired()) {
        return true;
    }
    timer.stop();
    timer.reset();
    return false;
}

bool Server::endsWithDeparture(bool administrator) {
    bool hosting = Singleton<nuvra::system::ArgumentManager>::getInstance().isSet("no-dedicated");
    // A server started for one client ends when its host leaves.
    if (administrator && hosting) {
        state = QUITTING;
        return true;
    }
    // The return to the lobby under way tells everybody itself.
    if (returningToLobby) {
        return true;
    }
    if (Singleton<World>::getInstance().getNonComputerPlayerCount() != 0) {
        return false;
    }
    if (hosting) {
        state = QUITTING;
        return true;
    }
    markInstanceIdle();
    backToLobby();
    return true;
}

void Server::sendDepartureOutcome() {
    sendCeasedFireAndSharedRadar(-1);
    sendUnits(-1);
    sendOperations(-1);
    sendEvents(-1);
    sendVisibleTerritories(-1);
    sendStatistics(-1);
    if (Singleton<World>::getInstance().isGameOver()) {
        reportStatistics();
    }
}

}  // namespace veltrane::server::core
