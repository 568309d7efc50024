#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Support/FrameClient.h"
#include "Veltrane/Server/Core/Server.h"

namespace veltrane::server::core::test {

using SessionKey = std::array<unsigned char, 16>;

// A server in this process on a port of its own, running, whose passes the
// test drives with the elapsed time it chooses; its clients are real
// loopback connections.
class RunningServer {
public:
    // settings: values put into the string table after the defaults;
    // options: the command line after the program name and "--port=".
    RunningServer(const std::vector<std::pair<std::string, std::string>>& settings,
                  const std::vector<std::string>& options);
    ~RunningServer();
    RunningServer(const RunningServer&) = delete;
    RunningServer& operator=(const RunningServer&) = delete;

    Server& getServer() { return *server; }
    bool isRunning() const { return server->getState() == Server::RUNNING; }
    void pass(unsigned int elapsed = 0);

    std::unique_ptr<veltrane::test::FrameClient> connect();
    // A client that joined under the name, its lobby state (and in a running
    // game its world) read and dropped.
    std::unique_ptr<veltrane::test::FrameClient> join(const std::string& name, const SessionKey& key = {});
    // Passes without time going by until the client has the frame of the type;
    // the frames before it are dropped.
    bool passUntil(veltrane::test::FrameClient& client, std::uint16_t type);
    // The frames up to the first of the type (included), passing without time
    // going by; all received so far when it does not come in time.
    std::vector<veltrane::test::Frame> receiveThrough(veltrane::test::FrameClient& client,
                                                      std::uint16_t type);
    // The frames through the first of the type and everything sent after it so far.
    std::vector<veltrane::test::Frame> receiveAllFrom(veltrane::test::FrameClient& client,
                                                      std::uint16_t type);
    // Everything the server has sent the client so far.
    std::vector<veltrane::test::Frame> receiveAll(veltrane::test::FrameClient& client);
    // Ready from every client, then passes until the game has started; what
    // each client has received since the game started, the new world first.
    std::vector<std::vector<veltrane::test::Frame>> startGame(
        const std::vector<veltrane::test::FrameClient*>& players);

    std::size_t countLogLines(const std::string& text) const;

private:
    std::uint16_t port;
    std::list<std::string> log;
    std::unique_ptr<Server> server;
};

std::string joinPayload(const std::string& name, const SessionKey& key);
std::vector<std::uint16_t> typesOf(const std::vector<veltrane::test::Frame>& frames);

}  // namespace veltrane::server::core::test
