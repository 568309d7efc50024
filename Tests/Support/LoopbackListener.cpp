/*
 * Opens a listening socket on a loopback address and takes connections from it one at a time, each
 * wait bounded by poll. Accepted sockets are either kept here until destruction or handed to a
 * frame client.
 */
#include "Support/LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace veltrane::test {

LoopbackListener::LoopbackListener(std::uint16_t port, const std::string& host)
    : descriptor(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    const bool loopback =
        host.compare(0, 4, "127.") == 0 && inet_pton(AF_INET, host.c_str(), &address.sin_addr) == 1;
    // Lets the port be bound again while old connections on it are still in TIME_WAIT.
    int on = 1;
    setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    if (!loopback || descriptor < 0 ||
        bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(descriptor, SOMAXCONN) != 0) {
        // The text is taken before close, which may change errno.
        std::string reason = std::strerror(errno);
        if (descriptor >= 0) {
            close(descriptor);
        }
        throw std::runtime_error("Could not listen on " + host + ":" + std::to_string(port) + ": " + reason);
    }
}

LoopbackListener::~LoopbackListener() {
    for (int connection : accepted) {
        close(connection);
    }
    close(descriptor);
}

bool LoopbackListener::accept(std::chrono::milliseconds timeout) {
    const int connection = acceptOne(timeout);
    if (connection < 0) {
        return false;
    }
    accepted.push_back(connection);
    return true;
}

std::unique_ptr<FrameClient> LoopbackListener::acceptFrames(std::chrono::milliseconds timeout) {
    // This socket is not added to the accepted ones, so the count leaves it out and the destructor
    // does not close it.
    const int connection = acceptOne(timeout);
    return connection < 0 ? nullptr : std::make_unique<FrameClient>(connection);
}

int LoopbackListener::acceptOne(std::chrono::milliseconds timeout) {
    pollfd waiting{descriptor, POLLIN, 0};
    // A time-out of 0 only checks for a connection already waiting.
    if (poll(&waiting, 1, static_cast<int>(timeout.count())) <= 0) {
        return -1;
    }
    return ::accept4(descriptor, nullptr, nullptr, SOCK_CLOEXEC);
}

}  // namespace veltrane::test
