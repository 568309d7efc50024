// The listening side's read path: the input goes over a real loopback
// connection in pieces of random size (the first byte seeds the sizes), then
// the peer closes. The server must report the loss and never stall on it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <random>
#include <thread>

#include "Nuvra/Network/MessageType.h"
#include "Nuvra/Network/TCPServer.h"
#include "QuietOutput.h"

using nuvra::network::MessageType;
using nuvra::network::NetworkMessage;
using nuvra::network::TCPServer;

namespace {

TCPServer& server() { return nuvra::core::Singleton<TCPServer>::getInstance(); }

// Taken once: the listener is closed while its slots are full.
unsigned short listeningPort = 0;

// The listener closes while every slot is taken and opens again once the
// last loss has been received, so a connect right after may be refused.
int connectToServer() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(listeningPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int socketFD = -1;
    for (int attempt = 0; socketFD < 0; ++attempt) {
        socketFD = socket(AF_INET, SOCK_STREAM, 0);
        if (connect(socketFD, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(socketFD);
            socketFD = -1;
            if (attempt == 5000) {
                __builtin_trap();
            }
            server().receiveMessage(TCPServer::ANY_CONNECTION);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
    int noDelay = 1;
    setsockopt(socketFD, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    return socketFD;
}

void sendInPieces(int socketFD, const std::uint8_t* data, std::size_t size) {
    std::minstd_rand random(size > 0 ? data[0] : 0);
    std::uniform_int_distribution<std::size_t> pieceSize(1, 32);
    for (std::size_t sent = 0; sent < size;) {
        std::size_t piece = std::min(pieceSize(random), size - sent);
        ssize_t written = send(socketFD, data + sent, piece, MSG_NOSIGNAL);
        if (written <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(written);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    veltrane::fuzz::quietOutput();
    server().init(0, 2, true);
    while (server().receiveMessage(TCPServer::ANY_CONNECTION) != MessageType::ServerStarted) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    listeningPort = server().getLocalPort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int socketFD = connectToServer();
    sendInPieces(socketFD, data, size);
    shutdown(socketFD, SHUT_WR);
    // Every frame before the close is queued; the close itself ends in a loss.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool lost = false;
    while (!lost) {
        NetworkMessage message = server().receiveMessage(TCPServer::ANY_CONNECTION);
        if (message == MessageType::ConnectionLost) {
            lost = true;
        } else if (message.getType() == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                __builtin_trap();
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
    close(socketFD);
    return 0;
}
