/*
 * Moves a join request through a packet, with both operators using one field order. Values are
 * taken as they arrive, so judging them is left to the caller.
 */
#include "Veltrane/Shared/Core/JoinRequest.h"

namespace veltrane::shared::core {

nuvra::core::Packet& operator<<(nuvra::core::Packet& packet, const JoinRequest& request) {
    return packet << request.serverPassword << request.playerName << request.empire << request.handicap
                  << request.sessionKey;
}

nuvra::core::Packet& operator>>(nuvra::core::Packet& packet, JoinRequest& request) {
    return packet >> request.serverPassword >> request.playerName >> request.empire >> request.handicap >>
           request.sessionKey;
}

}  // namespace veltrane::shared::core
