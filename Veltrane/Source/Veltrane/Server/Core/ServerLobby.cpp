/*
 * Empties the world and the connection table, then builds a new lobby from settings, rule set and
 * computer players, in that order.
 */
#include "Veltrane/Server/Core/Server.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::server::core {

void Server::resetLobby() {
    shared::world::World& world = nuvra::core::Singleton<shared::world::World>::getInstance();
    world.clear(false);
    playerConnections.clear();
    world.loadSettings();
    world.applyRuleSet();
    world.createComputerPlayers();
}

}  // namespace veltrane::server::core
