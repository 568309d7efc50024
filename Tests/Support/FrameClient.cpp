/*
 * Speaks length-prefixed frames over a TCP socket and builds their bytes. Received bytes gather in
 * buffer through fill, and receive cuts whole frames from it, dealing with pings and pongs itself;
 * receiveType and waitForEnd are loops around receive. The end of the stream is noted in closed,
 * which tells it apart from a time-out, since both make receive return nothing. On the sending
 * side frameOf puts the header before the payload and sendRaw writes the bytes out.
 */
#include "Support/FrameClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace veltrane::test {

namespace {

constexpr std::uint16_t PING = 5;
constexpr std::uint16_t PONG = 6;

// Gives a connected descriptor that the caller must close, or -1 on failure, with its own
// descriptor already closed.
int connectSocket(const std::string& host, std::uint16_t port, const std::string& sourceAddress) {
    int descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        return -1;
    }
    if (!sourceAddress.empty()) {
        // The port stays 0, so the system picks a free one on the given source address.
        sockaddr_in source{};
        source.sin_family = AF_INET;
        inet_pton(AF_INET, sourceAddress.c_str(), &source.sin_addr);
        if (bind(descriptor, reinterpret_cast<sockaddr*>(&source), sizeof(source)) != 0) {
            ::close(descriptor);
            return -1;
        }
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    inet_pton(AF_INET, host.c_str(), &target.sin_addr);
    if (connect(descriptor, reinterpret_cast<sockaddr*>(&target), sizeof(target)) != 0) {
        ::close(descriptor);
        return -1;
    }
    // Without Nagle's algorithm a small frame goes out at once instead of waiting for earlier
    // bytes to be acknowledged.
    int on = 1;
    setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    return descriptor;
}

}  // namespace

FrameClient::FrameClient(const std::string& host, std::uint16_t port, const std::string& sourceAddress)
    : socketDescriptor(connectSocket(host, port, sourceAddress)) {
    if (socketDescriptor < 0) {
        throw std::runtime_error("Could not connect to " + host + ":" + std::to_string(port) + ": " +
                                 std::strerror(errno));
    }
}

// The object owns the socket from here on and closes it in its destructor.
FrameClient::FrameClient(int connectedSocket) : socketDescriptor(connectedSocket) {
    int on = 1;
    setsockopt(socketDescriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
}

FrameClient::~FrameClient() { close(); }

bool FrameClient::canConnect(const std::string& host, std::uint16_t port, const std::string& sourceAddress) {
    int descriptor = connectSocket(host, port, sourceAddress);
    if (descriptor < 0) {
        return false;
    }
    ::close(descriptor);
    return true;
}

// May be called repeatedly: the descriptor is set to -1 so that it is closed just once. Bytes
// already in buffer stay and can still be received.
void FrameClient::close() {
    if (socketDescriptor >= 0) {
        ::close(socketDescriptor);
        socketDescriptor = -1;
    }
    closed = true;
}

// One send may take only part of the bytes, so the loop goes on from where it stopped. After close
// it sends nothing and does not throw.
void FrameClient::sendRaw(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size() && socketDescriptor >= 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error; otherwise SIGPIPE could end
        // the test program.
        ssize_t written = ::send(socketDescriptor, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (written <= 0) {
            throw std::runtime_error("Could not send to the peer.");
        }
        sent += static_cast<std::size_t>(written);
    }
}

void FrameClient::send(std::uint16_t type, const std::string& payload) { sendRaw(frameOf(type, payload)); }

// Waits for one batch of bytes and appends it to buffer. False means a time-out, a failed wait or
// the end of the stream; an end or a receive error also closes the client.
bool FrameClient::fill(std::chrono::steady_clock::time_point deadline) {
    if (socketDescriptor < 0) {
        return false;
    }
    auto remaining =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (remaining.count() <= 0) {
        return false;
    }
    pollfd waiting{socketDescriptor, POLLIN, 0};
    if (poll(&waiting, 1, static_cast<int>(remaining.count())) <= 0) {
        return false;
    }
    char chunk[65536];
    ssize_t received = recv(socketDescriptor, chunk, sizeof(chunk), 0);
    if (received <= 0) {
        close();
        return false;
    }
    // The frames already taken are dropped here, once per read, and start goes back to 0 with
    // them.
    buffer.erase(0, start);
    start = 0;
    buffer.append(chunk, static_cast<std::size_t>(received));
    return true;
}

// Takes frames from buffer first and asks fill only when no whole one is left, so a frame that has
// already arrived is returned even after the deadline.
std::optional<Frame> FrameClient::receive(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Four bytes hold the length and the type, the least a frame can have.
        while (buffer.size() - start >= 4) {
            const char* bytes = buffer.data() + start;
            std::size_t length =
                static_cast<unsigned char>(bytes[0]) | (static_cast<unsigned char>(bytes[1]) << 8);
            // The length counts the type but not itself: 02 00 05 00 has length 2, fills 4 bytes
            // and carries no payload.
            if (length < 2 || buffer.size() - start < length + 2) {
                break;
            }
            Frame frame;
            frame.type = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[2]) |
                                                    (static_cast<unsigned char>(bytes[3]) << 8));
            frame.payload = buffer.substr(start + 4, length - 2);
            start += length + 2;
            if (frame.type == PING) {
                // Buffered pings can still turn up after the stream has ended; those get no
                // answer.
                if (answerPings && !closed) {
                    send(PONG);
                }
                continue;
            }
            if (frame.type == PONG) {
                ++pongCount;
                continue;
            }
            return frame;
        }
        if (!fill(deadline)) {
            return std::nullopt;
        }
    }
}

// Frames of other types that come first are dropped, not kept for a later call. Each receive gets
// only the time that is left, so they don't extend the time-out.
std::optional<Frame> FrameClient::receiveType(std::uint16_t type, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (remaining.count() <= 0) {
            return std::nullopt;
        }
        std::optional<Frame> frame = receive(remaining);
        if (!frame || frame->type == type) {
            return frame;
        }
    }
}

// The return value of receive is ignored, because fill sets closed when the peer ends the stream.
bool FrameClient::waitForEnd(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!closed) {
        auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (remaining.count() <= 0) {
            return false;
        }
        receive(remaining);
    }
    return true;
}

// Each value keeps its low 8 bits, so 0x1FF becomes FF.
std::string bytesOf(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values) {
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

// Low byte first: 0x1234 becomes 34 12.
std::string u16(std::uint16_t value) { return bytesOf({value & 0xFF, value >> 8}); }

// The length covers the two type bytes, so a payload of 3 bytes announces 5. It must fit 16 bits,
// which limits the payload to 65533 bytes.
std::string frameOf(std::uint16_t type, const std::string& payload) {
    return u16(static_cast<std::uint16_t>(payload.size() + 2)) + u16(type) + payload;
}

std::string u32(std::uint32_t value) {
    return bytesOf({static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                    static_cast<int>((value >> 16) & 0xFF), static_cast<int>(value >> 24)});
}

std::string text(const std::string& value) { return value + std::string(1, '\0'); }

std::string toHex(const std::string& bytes) {
    std::string result;
    char digits[4];
    // Going through unsigned char keeps bytes from 80 up at two digits instead of sign-extending
    // them.
    for (unsigned char byte : bytes) {
        std::snprintf(digits, sizeof(digits), result.empty() ? "%02X" : " %02X", byte);
        result += digits;
    }
    return result;
}

}  // namespace veltrane::test
