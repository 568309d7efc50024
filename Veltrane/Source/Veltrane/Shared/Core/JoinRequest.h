#pragma once

#include <boost/uuid/uuid.hpp>
#include <string>

#include "Nuvra/Core/Packet.h"

namespace veltrane::shared::core {

// What a client sends a game server as soon as its connection is up.
struct JoinRequest {
    std::string serverPassword;
    std::string playerName;
    unsigned char empire = 0;
    unsigned char handicap = 0;
    // The challenge of the client's log-in, by which the master server later
    // names the joining account to the game server.
    boost::uuids::uuid sessionKey{};
};

nuvra::core::Packet& operator<<(nuvra::core::Packet& packet, const JoinRequest& request);
nuvra::core::Packet& operator>>(nuvra::core::Packet& packet, JoinRequest& request);

}  // namespace veltrane::shared::core
