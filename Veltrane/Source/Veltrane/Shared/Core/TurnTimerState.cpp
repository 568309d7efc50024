/*
 * Sends and reads the turn timer through a packet; both operators must keep the same field order,
 * running before remainingTime.
 */
#include "Veltrane/Shared/Core/TurnTimerState.h"

namespace veltrane::shared::core {

nuvra::core::Packet& operator<<(nuvra::core::Packet& packet, const TurnTimerState& state) {
    return packet << state.running << state.remainingTime;
}

nuvra::core::Packet& operator>>(nuvra::core::Packet& packet, TurnTimerState& state) {
    return packet >> state.running >> state.remainingTime;
}

}  // namespace veltrane::shared::core
