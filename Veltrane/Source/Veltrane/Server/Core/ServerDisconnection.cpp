/*
 * Drops a player who leaves, unless his connection was merely lost and holdLostPlayer keeps his
 * place; an unknown player is ignored.
 */
#include "Veltrane/Server/Core/Server.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::server::core {

void Server::disconnectPlayer(unsigned int playerID, bool connectionLost) {
    if (nuvra::core::Singleton<shared::world::World>::getInstance().getPlayer(playerID) == nullptr) {
        return;
    }
    if (connectionLost && holdLostPlayer(playerID)) {
        return;
    }
    terminatePlayer(playerID);
}

}  // namespace veltrane::server::core
