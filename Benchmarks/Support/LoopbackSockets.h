#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

// Plain blocking loopback sockets, the baseline the transport benchmarks
// measure the framed transport against.
namespace veltrane::benchmarks {

inline sockaddr_in loopback(unsigned short port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// As the transport sets it on every connection.
inline void setNoDelay(int descriptor) {
    int on = 1;
    setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

inline int connectTo(unsigned short port) {
    int descriptor = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(port);
    if (connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("cannot connect");
    }
    setNoDelay(descriptor);
    return descriptor;
}

// False when the stream ended first.
inline bool sendAll(int descriptor, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t written = send(descriptor, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (written <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(written);
    }
    return true;
}

// False when the stream ended first.
inline bool receiveAll(int descriptor, char* destination, std::size_t count) {
    std::size_t received = 0;
    while (received < count) {
        ssize_t read = recv(descriptor, destination + received, count - received, 0);
        if (read <= 0) {
            return false;
        }
        received += static_cast<std::size_t>(read);
    }
    return true;
}

// A frame as the transport writes it: length (type and payload) and type,
// both little-endian, then the payload.
inline std::string frame(unsigned short type, const std::string& payload) {
    std::size_t length = payload.size() + 2;
    return std::string{static_cast<char>(length & 0xFF), static_cast<char>(length >> 8),
                       static_cast<char>(type & 0xFF), static_cast<char>(type >> 8)} +
           payload;
}

// A listening loopback socket on a port of the system's choice; by default
// for a few connections.
class LoopbackListener {
public:
    explicit LoopbackListener(int backlog = 4) : descriptor(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address = loopback(0);
        socklen_t size = sizeof address;
        if (bind(descriptor, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            listen(descriptor, backlog) != 0 ||
            getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            throw std::runtime_error("cannot listen");
        }
        port = ntohs(address.sin_port);
    }
    ~LoopbackListener() { close(descriptor); }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int accept() const { return ::accept(descriptor, nullptr, nullptr); }

    int descriptor;
    unsigned short port = 0;
};

}  // namespace veltrane::benchmarks
