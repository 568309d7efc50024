#include "Veltrane/Server/Core/Server.h"
#include "Veltrane/Shared/Core/MessageType.h"

namespace veltrane::server::core {

using shared::core::MessageType;

// What the server takes from its clients, one handler per message type.
const Server::MessageTable& Server::getClientMessageTable() {
    static const MessageTable table = {
        {MessageType::ServerFailed, &Server::handleServerFailed},
        {MessageType::Connected, &Server::handleConnected},
        {MessageType::ConnectionLost, &Server::handleConnectionLost},
        {MessageType::Disconnect, &Server::handleDisconnect},
        {MessageType::Join, &Server::handleJoin},
        {MessageType::Chat, &Server::handleChat},
        {MessageType::Ready, &Server::handleReady},
    };
    return table;
}

// What the server takes from the master server, one handler per message type.
const Server::MessageTable& Server::getMasterServerMessageTable() {
    static const MessageTable table = {};
    return table;
}

}  // namespace veltrane::server::core
