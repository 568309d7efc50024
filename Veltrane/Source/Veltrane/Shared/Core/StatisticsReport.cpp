/*
 * Streams the seven fields in the order the struct declares them. A field added or moved in one
 * operator needs the same change in the other, or the reader takes one field's bytes for
 * another's.
 */
#include "Veltrane/Shared/Core/StatisticsReport.h"

namespace veltrane::shared::core {

nuvra::core::Packet& operator<<(nuvra::core::Packet& packet, const StatisticsReport& report) {
    return packet << report.duration << report.serverName << report.accountIDs << report.ratingChanges
                  << report.victories << report.startTime << report.turns;
}

nuvra::core::Packet& operator>>(nuvra::core::Packet& packet, StatisticsReport& report) {
    return packet >> report.duration >> report.serverName >> report.accountIDs >> report.ratingChanges >>
           report.victories >> report.startTime >> report.turns;
}

}  // namespace veltrane::shared::core
