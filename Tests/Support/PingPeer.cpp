/*
 * Speaks just enough of the frame protocol over a TCP socket to send a Ping and notice its Pong.
 * Received bytes gather in a buffer that outlives each call, and one read loop cuts them into
 * frames for both the Pong wait and the wait for the end. That loop also records when the stream
 * has ended, after which it can only use up what is buffered.
 */
#include "Support/PingPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace veltrane::test {

namespace {

// The length is given because the literals hold zero bytes, which would otherwise end the string
// early.
const std::string PING("\x02\x00\x05\x00", 4);
const std::string PONG("\x02\x00\x06\x00", 4);

sockaddr_in makeAddress(const std::string& host, std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    inet_pton(AF_INET, host.c_str(), &address.sin_addr);
    return address;
}

}  // namespace

PingPeer::PingPeer(const std::string& host, std::uint16_t port, const std::string& sourceAddress)
    : descriptor(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    // Source port 0 lets the system pick one, so only the address is fixed.
    sockaddr_in source = makeAddress(sourceAddress, 0);
    sockaddr_in target = makeAddress(host, port);
    bool bound =
        sourceAddress.empty() || bind(descriptor, reinterpret_cast<sockaddr*>(&source), sizeof(source)) == 0;
    if (descriptor < 0 || !bound ||
        connect(descriptor, reinterpret_cast<sockaddr*>(&target), sizeof(target)) != 0) {
        std::string reason = std::strerror(errno);
        close();
        throw std::runtime_error("Could not connect to " + host + ":" + std::to_string(port) + ": " + reason);
    }
}

PingPeer::~PingPeer() { close(); }

void PingPeer::sendPing() {
    // MSG_NOSIGNAL turns a send to a closed peer into an error here instead of a SIGPIPE that
    // would end the test process.
    if (::send(descriptor, PING.data(), PING.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(PING.size())) {
        throw std::runtime_error("Could not send a ping.");
    }
}

bool PingPeer::receivesPong(std::chrono::milliseconds timeout) {
    return readUntilPong(std::chrono::steady_clock::now() + timeout);
}

bool PingPeer::isAnswered(std::chrono::milliseconds timeout) {
    sendPing();
    return receivesPong(timeout);
}

bool PingPeer::waitForEnd(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // A Pong makes the read return early, so it is repeated until the end or the deadline.
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        readUntilPong(deadline);
    }
    return ended;
}

void PingPeer::close() {
    if (descriptor >= 0) {
        ::close(descriptor);
        // Makes a second close harmless, such as the destructor's after an explicit one.
        descriptor = -1;
    }
}

bool PingPeer::readUntilPong(std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        while (buffer.size() >= 4) {
            // The length is low byte first and leaves out its own two bytes: 02 00 means 2, so the
            // whole frame takes 4.
            std::size_t length =
                static_cast<unsigned char>(buffer[0]) | (static_cast<unsigned char>(buffer[1]) << 8);
            if (buffer.size() < length + 2) {
                break;
            }
            std::string frame = buffer.substr(0, length + 2);
            buffer.erase(0, length + 2);
            // Frames behind the Pong stay in the buffer for the next call.
            if (frame == PONG) {
                return true;
            }
            if (frame == PING) {
                ::send(descriptor, PONG.data(), PONG.size(), MSG_NOSIGNAL);
            }
        }
        // Worked out anew each round, so a stream of other frames cannot stretch the wait past the
        // deadline.
        auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd waiting{descriptor, POLLIN, 0};
        if (ended || descriptor < 0 || remaining.count() <= 0 ||
            poll(&waiting, 1, static_cast<int>(remaining.count())) <= 0) {
            return false;
        }
        char chunk[4096];
        ssize_t received = recv(descriptor, chunk, sizeof(chunk), 0);
        // Zero means the peer closed the stream; a negative result, such as a reset, counts as the
        // end too.
        if (received <= 0) {
            ended = true;
            return false;
        }
        buffer.append(chunk, static_cast<std::size_t>(received));
    }
}

}  // namespace veltrane::test
