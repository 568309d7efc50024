#pragma once

#include <vector>

#include "Nuvra/Core/Packet.h"

namespace veltrane::shared::core {

// The accounts of a ranked game that returns to the lobby: per used account
// record its player id and its account id, in player-id order.
struct RankedGameReport {
    std::vector<unsigned char> playerIDs;
    std::vector<unsigned int> accountIDs;
};

nuvra::core::Packet& operator<<(nuvra::core::Packet& packet, const RankedGameReport& report);
nuvra::core::Packet& operator>>(nuvra::core::Packet& packet, RankedGameReport& report);

}  // namespace veltrane::shared::core
