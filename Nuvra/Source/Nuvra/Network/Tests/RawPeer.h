#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace nuvra::network::test {

struct Frame {
    unsigned short type;
    std::string payload;
};

// The bytes of a frame: length, type, payload.
std::string encodeFrame(unsigned short type, const std::string& payload = "");

// A plain blocking loopback socket that speaks frames byte by byte, the way a
// peer of another make would.
class RawPeer {
public:
    static constexpr std::chrono::milliseconds PATIENCE{10000};

    // Connects to 127.0.0.1; a receive buffer size of 0 keeps the default.
    explicit RawPeer(unsigned short port, int receiveBufferSize = 0);
    // Takes over an accepted socket.
    explicit RawPeer(int descriptor);
    ~RawPeer();
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    // False once the connection no longer takes bytes.
    bool send(const std::string& bytes);
    bool sendFrame(unsigned short type, const std::string& payload = "");
    // The next frame; none when the stream ended or nothing came in time.
    std::optional<Frame> readFrame(std::chrono::milliseconds timeout = PATIENCE);
    // Up to count bytes, fewer when the stream ended or the time ran out.
    std::string readBytes(std::size_t count, std::chrono::milliseconds timeout = PATIENCE);
    // Discards frames until the stream ends; false when it did not in time.
    bool readsEndOfStream(std::chrono::milliseconds timeout = PATIENCE);
    bool hasEnded() const { return ended; }
    // Closes with a reset instead of an orderly end.
    void reset();
    void close();
    unsigned short getLocalPort() const;
    unsigned short getRemotePort() const;

private:
    bool receiveExactly(char* destination, std::size_t count, std::chrono::steady_clock::time_point deadline);

    int descriptor = -1;
    bool ended = false;
};

// A listening loopback socket on a port of the system's choice.
class RawListener {
public:
    RawListener();
    ~RawListener();
    RawListener(const RawListener&) = delete;
    RawListener& operator=(const RawListener&) = delete;

    unsigned short getPort() const { return port; }
    // The next connection, or nullptr when none came in time.
    std::unique_ptr<RawPeer> accept(std::chrono::milliseconds timeout = RawPeer::PATIENCE);

private:
    int descriptor = -1;
    unsigned short port = 0;
};

// A loopback port that nothing listens on.
unsigned short findRefusedPort();

}  // namespace nuvra::network::test
