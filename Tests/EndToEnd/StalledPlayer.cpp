/*
 * Plays a client that joins and never reads, so that the server's writes to it back up, and
 * produces the chat that fills those buffers. A background thread sends on the same socket until
 * the destructor stops it or a send fails.
 */
#include "StalledPlayer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace veltrane::test {

namespace {

using namespace std::chrono_literals;

constexpr std::uint16_t PONG = 6;

}  // namespace

StalledPlayer::StalledPlayer(std::uint16_t port, const std::string& name) {
    socketDescriptor = socket(AF_INET, SOCK_STREAM, 0);
    // Set before connecting, because TCP settles the scaling of its receive window in the
    // handshake.
    const int smallBuffer = 4096;
    setsockopt(socketDescriptor, SOL_SOCKET, SO_RCVBUF, &smallBuffer, sizeof smallBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Join goes out before the thread exists, so no keep-alive can precede it.
    if (connect(socketDescriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        !send(JOIN, joinPayload(name))) {
        ::close(socketDescriptor);
        throw std::runtime_error("Could not join as " + name + ".");
    }
    keepAlive = std::thread([this] {
        while (!done && send(PONG)) {
            std::this_thread::sleep_for(200ms);
        }
    });
}

StalledPlayer::~StalledPlayer() {
    done = true;
    // Joined before the close, so the thread cannot write to a closed descriptor; this may take a
    // pause of 200 ms.
    keepAlive.join();
    ::close(socketDescriptor);
}

bool StalledPlayer::send(std::uint16_t type, const std::string& payload) {
    const std::string bytes = frameOf(type, payload);
    return ::send(socketDescriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
}

bool pileUpChat(LobbyClient& sender, const std::vector<LobbyClient*>& readers) {
    // 200 lines of 60,000 characters make 12,000,000 for each receiver.
    const std::string line(60000, 'w');
    for (int index = 0; index < 200; ++index) {
        sender.send(CHAT, chat(0xFF, line));
        for (LobbyClient* reader : readers) {
            if (!reader->receiveType(CHAT, 15s).has_value()) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace veltrane::test
