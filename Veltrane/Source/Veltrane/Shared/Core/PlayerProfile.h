#pragma once

#include <boost/uuid/uuid.hpp>
#include <string>

#include "Nuvra/Core/Packet.h"
#include "Veltrane/Shared/Core/PlayerAccount.h"

namespace veltrane::shared::core {

// The master server's Profile to a game server: the account of a joining
// player, found by the session key the player joined with. (A client's
// Profile is the PlayerAccount record alone.)
struct PlayerProfile {
    boost::uuids::uuid sessionKey{};
    PlayerAccount account;
    std::string accountName;
};

nuvra::core::Packet& operator<<(nuvra::core::Packet& packet, const PlayerProfile& profile);
nuvra::core::Packet& operator>>(nuvra::core::Packet& packet, PlayerProfile& profile);

}  // namespace veltrane::shared::core
