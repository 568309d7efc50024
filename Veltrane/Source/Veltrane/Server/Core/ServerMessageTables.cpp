/*
 * Maps message types to the methods of Server that handle them, with one table for clients and one
 * for the master server, and tells which client messages need a joined player. Both tables are
 * built on the first call and shared by later ones. A new entry in the client table needs a player
 * by default, unless its type is also put in the exempt set in needsPlayer.
 */
#include <unordered_set>

#include "Veltrane/Server/Core/Server.h"
#include "Veltrane/Shared/Core/MessageType.h"

namespace veltrane::server::core {

using shared::core::MessageType;

// What the server takes from its clients, one handler per message type.
const Server::MessageTable& Server::getClientMessageTable() {
    // ConnectionLost stands in both tables with different handlers, so the table has to be picked
    // by where a message came from before its type is looked up.
    static const MessageTable table = {
        {MessageType::ServerFailed, &Server::handleServerFailed},
        {MessageType::Connected, &Server::handleConnected},
        {MessageType::ConnectionLost, &Server::handleConnectionLost},
        {MessageType::Disconnect, &Server::handleDisconnect},
        {MessageType::Join, &Server::handleJoin},
        {MessageType::Chat, &Server::handleChat},
        {MessageType::Ready, &Server::handleReady},
        {MessageType::Players, &Server::handlePlayers},
        {MessageType::Settings, &Server::handleSettings},
        {MessageType::RuleSet, &Server::handleRuleSet},
        {MessageType::ServerName, &Server::handleServerName},
        {MessageType::ServerPassword, &Server::handleServerPassword},
        {MessageType::Slots, &Server::handleSlots},
        {MessageType::CeasedFire, &Server::handleCeasedFire},
        {MessageType::SharedRadar, &Server::handleSharedRadar},
        {MessageType::UnitTargets, &Server::handleUnitTargets},
        {MessageType::OperationTargets, &Server::handleOperationTargets},
        {MessageType::Surrender, &Server::handleSurrender},
        {MessageType::WorldStateRequest, &Server::handleWorldStateRequest},
    };
    return table;
}

// False has two meanings: the type is open to a connection without a player, or the client table
// does not know it. Chat gives true, Join gives false as exempt, and LoginAccepted gives false as
// unknown, so false alone does not mean that a handler exists.
bool Server::needsPlayer(unsigned short type) {
    // The transport's notices, the join and the leave come before a player
    // exists, or after he is gone.
    static const std::unordered_set<unsigned short> fromAnyConnection = {
        MessageType::ServerFailed, MessageType::Connected, MessageType::ConnectionLost,
        MessageType::Disconnect,   MessageType::Join,
    };
    return getClientMessageTable().count(type) != 0 && fromAnyConnection.count(type) == 0;
}

// What the server takes from the master server, one handler per message type.
const Server::MessageTable& Server::getMasterServerMessageTable() {
    // LoginAccepted or NameChanged stand only here, so a lookup in the client table finds no
    // handler for them.
    static const MessageTable table = {
        {MessageType::ConnectionLost, &Server::handleMasterServerConnectionLost},
        {MessageType::LoginAccepted, &Server::handleLoginAccepted},
        {MessageType::OutdatedVersion, &Server::handleOutdatedVersion},
        {MessageType::NameChanged, &Server::handleNameChanged},
        {MessageType::PlayerAccounts, &Server::handlePlayerAccounts},
        {MessageType::Profile, &Server::handleProfile},
        {MessageType::AddressQuery, &Server::handleAddressQuery},
        {MessageType::LoginRefused, &Server::handleLoginRefused},
        {MessageType::Challenge, &Server::handleChallenge},
    };
    return table;
}

}  // namespace veltrane::server::core
