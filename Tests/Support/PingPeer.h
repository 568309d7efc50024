#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace veltrane::test {

// A loopback peer that asks whether a server reads what it sends: it sends
// Ping (02 00 05 00) and watches for the Pong (02 00 06 00), which the frame
// client hides. Other frames are skipped; the server's own pings are answered.
class PingPeer {
public:
    // Connects to host:port, bound to sourceAddress when it is not empty.
    // Throws when the connection is refused.
    PingPeer(const std::string& host, std::uint16_t port, const std::string& sourceAddress = "");
    ~PingPeer();
    PingPeer(const PingPeer&) = delete;
    PingPeer& operator=(const PingPeer&) = delete;

    void sendPing();
    // True when a Pong arrived within the time-out.
    bool receivesPong(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Sends a Ping and waits for its Pong.
    bool isAnswered(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // True when the server closed the stream within the time-out.
    bool waitForEnd(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    void close();

private:
    // Reads frames until a Pong (true) or the end of the stream or time (false).
    bool readUntilPong(std::chrono::steady_clock::time_point deadline);

    int descriptor = -1;
    bool ended = false;
    std::string buffer;
};

}  // namespace veltrane::test
