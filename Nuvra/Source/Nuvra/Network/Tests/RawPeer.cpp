/*
 * Implements blocking loopback sockets with plain system calls, for tests that control the bytes
 * on the wire. A frame starts with a two-byte length, low byte first, that counts the type and the
 * payload. Reads wait in poll against one deadline fixed at the start of the call, so a trickle of
 * bytes cannot stretch the timeout, and they note the end of the stream in a flag that
 * readsEndOfStream relies on. Failures while setting up throw, while sending and reading report
 * them through their results.
 */
#include "RawPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace nuvra::network::test {

namespace {

sockaddr_in loopback(unsigned short port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Has to follow the system call directly, since another call in between could change errno.
void check(bool success, const char* what) {
    if (!success) {
        throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
    }
}

// Asks the system for the number, the way to learn it after binding to port 0.
unsigned short boundPort(int descriptor) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    check(getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &size) == 0, "getsockname");
    return ntohs(address.sin_port);
}

int remainingMilliseconds(std::chrono::steady_clock::time_point deadline) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // A negative timeout would make poll wait forever; 0 makes it look once and return.
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

bool waitReadable(int descriptor, std::chrono::steady_clock::time_point deadline) {
    pollfd entry{descriptor, POLLIN, 0};
    int ready;
    do {
        ready = poll(&entry, 1, remainingMilliseconds(deadline));
    } while (ready < 0 && errno == EINTR);
    // poll also returns for a hang-up or an error, so true does not promise data: the recv that
    // follows finds out.
    return ready > 0;
}

}  // namespace

std::string encodeFrame(unsigned short type, const std::string& payload) {
    // Type 7 with 4 bytes of payload has length 6 and starts 06 00 07 00. Two bytes count to
    // 65535, so a payload may have at most 65533 bytes.
    std::size_t length = payload.size() + 2;
    std::string bytes{static_cast<char>(length & 0xFF), static_cast<char>(length >> 8),
                      static_cast<char>(type & 0xFF), static_cast<char>(type >> 8)};
    return bytes + payload;
}

RawPeer::RawPeer(unsigned short port, int receiveBufferSize) : descriptor(socket(AF_INET, SOCK_STREAM, 0)) {
    check(descriptor >= 0, "socket");
    // Set before connecting, because the handshake settles the window scale from the buffer size.
    if (receiveBufferSize > 0) {
        check(
            setsockopt(descriptor, SOL_SOCKET, SO_RCVBUF, &receiveBufferSize, sizeof receiveBufferSize) == 0,
            "SO_RCVBUF");
    }
    sockaddr_in address = loopback(port);
    check(::connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0, "connect");
}

RawPeer::RawPeer(int descriptor) : descriptor(descriptor) {}

RawPeer::~RawPeer() { close(); }

bool RawPeer::send(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would
        // end the process. The call may take only part of the bytes, hence the loop.
        ssize_t written = ::send(descriptor, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(written);
    }
    return true;
}

bool RawPeer::sendFrame(unsigned short type, const std::string& payload) {
    return send(encodeFrame(type, payload));
}

bool RawPeer::receiveExactly(char* destination, std::size_t count,
                             std::chrono::steady_clock::time_point deadline) {
    std::size_t received = 0;
    while (received < count) {
        if (!waitReadable(descriptor, deadline)) {
            return false;
        }
        ssize_t read = recv(descriptor, destination + received, count - received, 0);
        if (read < 0 && errno == EINTR) {
            continue;
        }
        // Zero is an orderly end and a negative result an error such as a reset; both count as the
        // end of the stream. A timeout above does not.
        if (read <= 0) {
            ended = true;
            return false;
        }
        received += static_cast<std::size_t>(read);
    }
    return true;
}

std::optional<Frame> RawPeer::readFrame(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    unsigned char header[2];
    if (!receiveExactly(reinterpret_cast<char*>(header), 2, deadline)) {
        return std::nullopt;
    }
    std::string body(header[0] | header[1] << 8, '\0');
    // The body is read before its size is judged, so a frame too short for a type gives no result
    // but leaves the stream at the next frame.
    if (!receiveExactly(body.data(), body.size(), deadline) || body.size() < 2) {
        return std::nullopt;
    }
    // Where char is signed, a byte such as FF would spread its sign bits over the whole type
    // without the inner casts.
    auto type = static_cast<unsigned short>(static_cast<unsigned char>(body[0]) |
                                            static_cast<unsigned char>(body[1]) << 8);
    return Frame{type, body.substr(2)};
}

std::string RawPeer::readBytes(std::size_t count, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string bytes;
    char chunk[4096];
    while (bytes.size() < count && waitReadable(descriptor, deadline)) {
        // Asks for no more than is still wanted, so later bytes stay in the socket for the next
        // read.
        ssize_t read = recv(descriptor, chunk, std::min(sizeof chunk, count - bytes.size()), 0);
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read <= 0) {
            ended = true;
            break;
        }
        bytes.append(chunk, static_cast<std::size_t>(read));
    }
    return bytes;
}

bool RawPeer::readsEndOfStream(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!ended && remainingMilliseconds(deadline) > 0) {
        readBytes(1 << 16, std::chrono::milliseconds(remainingMilliseconds(deadline)));
    }
    return ended;
}

void RawPeer::reset() {
    // Lingering switched on with a time of 0 makes the close discard unsent data and send a reset.
    linger immediately{1, 0};
    setsockopt(descriptor, SOL_SOCKET, SO_LINGER, &immediately, sizeof immediately);
    close();
}

void RawPeer::close() {
    if (descriptor >= 0) {
        ::close(descriptor);
        // Lets the destructor run after close or reset without closing a number that the system
        // may have given to another socket since.
        descriptor = -1;
    }
}

unsigned short RawPeer::getLocalPort() const { return boundPort(descriptor); }

unsigned short RawPeer::getRemotePort() const {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    check(getpeername(descriptor, reinterpret_cast<sockaddr*>(&address), &size) == 0, "getpeername");
    return ntohs(address.sin_port);
}

RawListener::RawListener() : descriptor(socket(AF_INET, SOCK_STREAM, 0)) {
    check(descriptor >= 0, "socket");
    sockaddr_in address = loopback(0);
    check(bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0, "bind");
    // From here on clients can connect before accept is called; the system holds them in its
    // backlog.
    check(listen(descriptor, 16) == 0, "listen");
    port = boundPort(descriptor);
}

RawListener::~RawListener() { ::close(descriptor); }

std::unique_ptr<RawPeer> RawListener::accept(std::chrono::milliseconds timeout) {
    if (!waitReadable(descriptor, std::chrono::steady_clock::now() + timeout)) {
        return nullptr;
    }
    int accepted = ::accept(descriptor, nullptr, nullptr);
    check(accepted >= 0, "accept");
    // An int picks the constructor that takes over a descriptor; an unsigned short would pick the
    // one that connects to a port.
    return std::make_unique<RawPeer>(accepted);
}

// The port is bound to get a free number but never listened on, and is closed again. Connections
// to it are refused as long as no other program takes it meanwhile.
unsigned short findRefusedPort() {
    int descriptor = socket(AF_INET, SOCK_STREAM, 0);
    check(descriptor >= 0, "socket");
    sockaddr_in address = loopback(0);
    check(bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0, "bind");
    unsigned short port = boundPort(descriptor);
    ::close(descriptor);
    return port;
}

}  // namespace nuvra::network::test
