#pragma once

#include <string>

#include "Nuvra/Core/Packet.h"

namespace veltrane::shared::core {

// The game server a client has joined, as the client's connection sees it
// (ClientAddress), so that the master server can name the client to it.
struct GameServerAddress {
    std::string host;
    unsigned short port = 0;
};

nuvra::core::Packet& operator<<(nuvra::core::Packet& packet, const GameServerAddress& address);
nuvra::core::Packet& operator>>(nuvra::core::Packet& packet, GameServerAddress& address);

}  // namespace veltrane::shared::core
