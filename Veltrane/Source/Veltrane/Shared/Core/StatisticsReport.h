#pragma once

#include <string>
#include <vector>

#include "Nuvra/Core/Packet.h"

namespace veltrane::shared::core {

// The result of a ranked game (GameStatisticsReport). The three vectors run
// in parallel, one entry per account.
struct StatisticsReport {
    unsigned short duration = 0;  // whole seconds, modulo 65536
    std::string serverName;
    std::vector<unsigned int> accountIDs;
    std::vector<signed char> ratingChanges;
    std::vector<bool> victories;
    std::string startTime;
    unsigned int turns = 0;
};

nuvra::core::Packet& operator<<(nuvra::core::Packet& packet, const StatisticsReport& report);
nuvra::core::Packet& operator>>(nuvra::core::Packet& packet, StatisticsReport& report);

}  // namespace veltrane::shared::core
