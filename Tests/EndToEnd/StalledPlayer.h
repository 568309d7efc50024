#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "LobbyClient.h"

namespace veltrane::test {

// A player who joins and then stops reading, while he keeps answering the
// keep-alive, so that everything the server writes to him piles up.
class StalledPlayer {
public:
    // Connects with a small receive buffer and sends Join under the name.
    StalledPlayer(std::uint16_t port, const std::string& name);
    // Stops the answers and closes the connection.
    ~StalledPlayer();
    StalledPlayer(const StalledPlayer&) = delete;
    StalledPlayer& operator=(const StalledPlayer&) = delete;

    // Writes a whole frame; false when the connection is gone.
    bool send(std::uint16_t type, const std::string& payload = "");

private:
    int socketDescriptor = -1;
    std::atomic<bool> done{false};
    std::thread keepAlive;
};

// The sender chats far more than the sockets between the server and a
// stalled player can hold; every reader takes each line. False when a reader
// missed one.
bool pileUpChat(LobbyClient& sender, const std::vector<LobbyClient*>& readers);

}  // namespace veltrane::test
