/*
 * Writes and reads a report as its two vectors, player ids first; both operators must keep the
 * same order.
 */
#include "Veltrane/Shared/Core/RankedGameReport.h"

namespace veltrane::shared::core {

nuvra::core::Packet& operator<<(nuvra::core::Packet& packet, const RankedGameReport& report) {
    return packet << report.playerIDs << report.accountIDs;
}

nuvra::core::Packet& operator>>(nuvra::core::Packet& packet, RankedGameReport& report) {
    return packet >> report.playerIDs >> report.accountIDs;
}

}  // namespace veltrane::shared::core
