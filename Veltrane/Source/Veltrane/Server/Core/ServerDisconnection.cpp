#include "Nuvra/Network/TCPServer.h"
#include "Veltrane/Server/Core/Server.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::server::core {

void Server::disconnectPlayer(unsigned int playerID, bool connectionLost) {
    // A client that never joined, or was refused, has only its connection.
    if (nuvra::core::Singleton<shared::world::World>::getInstance().getPlayer(playerID) == nullptr) {
        nuvra::core::Singleton<nuvra::network::TCPServer>::getInstance().disconnect(
            static_cast<int>(playerID));
        return;
    }
    if (connectionLost && holdLostPlayer(playerID)) {
        return;
    }
    terminatePlayer(playerID);
}

}  // namespace veltrane::server::core
