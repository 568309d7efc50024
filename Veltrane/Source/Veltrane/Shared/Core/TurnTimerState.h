#pragma once

#include "Nuvra/Core/Packet.h"

namespace veltrane::shared::core {

// Starts or stops a client's turn countdown (TurnTimer).
struct TurnTimerState {
    bool running = false;
    unsigned int remainingTime = 0;  // milliseconds
};

nuvra::core::Packet& operator<<(nuvra::core::Packet& packet, const TurnTimerState& state);
nuvra::core::Packet& operator>>(nuvra::core::Packet& packet, TurnTimerState& state);

}  // namespace veltrane::shared::core
