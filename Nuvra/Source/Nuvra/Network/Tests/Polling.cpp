/*
 * Waits for a condition by asking again every millisecond until a deadline on the steady clock;
 * waitForMessage builds on this by making the receive call itself the condition.
 */
#include "Polling.h"

#include <thread>

namespace nuvra::network::test {

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is asked before the clock, so it gets at least one try even with a timeout of
    // zero.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::optional<NetworkMessage> waitForMessage(TCPCommunicator& communicator, unsigned int senderID,
                                             std::chrono::milliseconds timeout) {
    std::optional<NetworkMessage> message;
    eventually(
        [&] {
            NetworkMessage received = communicator.receiveMessage(senderID);
            if (received) {
                message = received;
            }
            return message.has_value();
        },
        timeout);
    return message;
}

}  // namespace nuvra::network::test
