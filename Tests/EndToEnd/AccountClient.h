#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "LobbyClient.h"
#include "Support/FrameClient.h"

namespace veltrane::test {

// A player's client logged in at the master stand-in as the game client does;
// it joins a game server with its challenge as session key. Throws when the
// stand-in sends no challenge or refuses the log-in.
class AccountClient {
public:
    AccountClient(const std::string& accountName, const std::string& passwordHash);

    // The answers to the Join, through Authenticating.
    std::vector<Frame> join(std::uint16_t port, const std::string& playerName);
    // Tells the stand-in which game server it joined, which has it send the server its Profile.
    void reportAddress(std::uint16_t port);
    // Joins, reports the address and returns the frames that followed it, through Authenticated.
    std::vector<Frame> joinVerified(std::uint16_t port, const std::string& playerName);

    LobbyClient& lobby() { return *game; }

private:
    FrameClient master;
    std::string sessionKey;
    std::unique_ptr<LobbyClient> game;
};

}  // namespace veltrane::test
