#include "Nuvra/Core/Logger.h"
#include "Nuvra/Network/TCPServer.h"
#include "Veltrane/Server/Core/Server.h"

namespace veltrane::server::core {

void Server::handleServerFailed(nuvra::network::NetworkMessage&) {
    // The listener is gone: a server that runs on would never hear a client.
    NUVRA_LOG("Could not initialize server.");
    state = QUITTING;
}

void Server::handleConnected(nuvra::network::NetworkMessage&) {
    // The first client to connect keeps a hosting server alive for good; the
    // client speaks first.
    hostTimer.stop();
}

void Server::handleConnectionLost(nuvra::network::NetworkMessage& message) {
    handleDeparture(message.getSenderID(), true);
}

void Server::handleDisconnect(nuvra::network::NetworkMessage& message) {
    handleDeparture(message.getSenderID(), false);
}

void Server::handleDeparture(unsigned int connectionID, bool connectionLost) {
    int playerID = playerConnections.findPlayer(connectionID);
    // A peer that never joined, or was refused, leaves nobody behind, even
    // on the number of a computer player or of a held one.
    if (playerID == PlayerConnections::NONE) {
        nuvra::core::Singleton<nuvra::network::TCPServer>::getInstance().disconnect(
            static_cast<int>(connectionID));
        return;
    }
    disconnectPlayer(static_cast<unsigned int>(playerID), connectionLost);
}

}  // namespace veltrane::server::core
