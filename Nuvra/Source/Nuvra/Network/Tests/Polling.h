#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "Nuvra/Network/TCPCommunicator.h"

namespace nuvra::network::test {

constexpr std::chrono::milliseconds PATIENCE{10000};

// Polls until the condition holds; false when it did not in time.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = PATIENCE);

// The next message of that sender, polled the way the main loop does.
std::optional<NetworkMessage> waitForMessage(TCPCommunicator& communicator, unsigned int senderID,
                                             std::chrono::milliseconds timeout = PATIENCE);

}  // namespace nuvra::network::test
