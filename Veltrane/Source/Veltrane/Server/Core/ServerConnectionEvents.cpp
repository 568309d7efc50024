#include "Nuvra/Core/Logger.h"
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
    disconnectPlayer(message.getSenderID(), true);
}

void Server::handleDisconnect(nuvra::network::NetworkMessage& message) {
    disconnectPlayer(message.getSenderID(), false);
}

}  // namespace veltrane::server::core
