#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LobbyClient.h"
#include "ServerUnderTest.h"

namespace veltrane::test {

// What a client joining a "loopback-only" server receives, in order.
extern const std::vector<std::uint16_t> LOBBY_STATE;
// What the clients already in the lobby see of a newcomer.
extern const std::vector<std::uint16_t> NEWCOMER;

// A "loopback-only" server (unless told otherwise) and the clients that joined
// its lobby one after the other, each join read by those already there.
class LobbyServer {
public:
    explicit LobbyServer(const std::string& settings = "",
                         const std::vector<std::string>& arguments = {"--loopback-only"},
                         const std::map<std::string, std::string>& environment = {});

    bool isOpen() const;
    // A new client joins under the name; its answers and those of the others
    // are checked against LOBBY_STATE and NEWCOMER.
    LobbyClient& join(const std::string& name);

    ServerUnderTest server;
    std::vector<std::unique_ptr<LobbyClient>> clients;
};

}  // namespace veltrane::test
