#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace veltrane::test {

// One received frame: the 16-bit type and the payload bytes.
struct Frame {
    std::uint16_t type = 0;
    std::string payload;
};

// A game peer over loopback TCP speaking the length-prefixed frames (u16 length
// of type plus payload, u16 type, payload; little-endian). It answers pings
// (type 5) with pongs and never hands pings or pongs to the test.
class FrameClient {
public:
    // Connects to host:port, bound to sourceAddress when it is not empty (for
    // example "127.0.0.2" where the server tells hosts apart). Throws on failure.
    FrameClient(const std::string& host, std::uint16_t port, const std::string& sourceAddress = "");
    // Takes over a connected socket, one that a listener accepted.
    explicit FrameClient(int connectedSocket);
    ~FrameClient();
    FrameClient(const FrameClient&) = delete;
    FrameClient& operator=(const FrameClient&) = delete;

    // Tries to connect; false when refused or closed before the time-out.
    static bool canConnect(const std::string& host, std::uint16_t port,
                           const std::string& sourceAddress = "");

    void send(std::uint16_t type, const std::string& payload = "");
    void sendRaw(const std::string& bytes);
    // The next frame other than ping and pong, or nothing when the time-out
    // passes or the stream ends first.
    std::optional<Frame> receive(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Frames until one of the type arrives (it is returned) or the time-out.
    std::optional<Frame> receiveType(std::uint16_t type,
                                     std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // True when the peer closed the stream within the time-out (frames before it are skipped).
    bool waitForEnd(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    bool isClosed() const { return closed; }
    // Pongs received so far. The peer answers a ping after it has taken every
    // frame sent before it, so a ping and its pong mark how far it has read.
    std::size_t getPongCount() const { return pongCount; }
    void close();

    // Switches off the automatic pong, for tests of the keep-alive deadline.
    void setAnswerPings(bool answer) { answerPings = answer; }

private:
    bool fill(std::chrono::steady_clock::time_point deadline);

    int socketDescriptor = -1;
    // The bytes received and not taken yet are those from start on: taking
    // a frame moves start, so that a flood of frames costs no copy each.
    std::string buffer;
    std::size_t start = 0;
    bool closed = false;
    bool answerPings = true;
    std::size_t pongCount = 0;
};

// Builds payload bytes the way the game's packet writes them.
std::string bytesOf(std::initializer_list<int> values);
std::string u16(std::uint16_t value);
std::string u32(std::uint32_t value);
std::string text(const std::string& value);  // the characters and one NUL
// The bytes of one whole frame.
std::string frameOf(std::uint16_t type, const std::string& payload = "");
std::string toHex(const std::string& bytes);  // "0A 00 13" for messages

}  // namespace veltrane::test
