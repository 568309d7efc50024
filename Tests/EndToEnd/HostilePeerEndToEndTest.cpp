#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "LobbyClient.h"
#include "ServerUnderTest.h"

namespace veltrane::test {
namespace {

using namespace std::chrono_literals;

std::string chat(int target, const std::string& line) { return bytesOf({target}) + text(line); }

// A raw loopback connection that writes whatever it is given and never reads;
// a write the server refused by closing reconnects, so a flood keeps going.
class HostileConnection {
public:
    explicit HostileConnection(std::uint16_t port) : port(port) { open(); }
    ~HostileConnection() { ::close(socketDescriptor); }
    HostileConnection(const HostileConnection&) = delete;
    HostileConnection& operator=(const HostileConnection&) = delete;

    void send(const std::string& bytes) {
        if (::send(socketDescriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(bytes.size())) {
            ::close(socketDescriptor);
            open();
        }
    }

private:
    void open() {
        socketDescriptor = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connect(socketDescriptor, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }

    std::uint16_t port;
    int socketDescriptor = -1;
};

// A connection that only connects (without waiting) and is then left alone.
int openWithoutWaiting(std::uint16_t port) {
    int socketDescriptor = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(socketDescriptor, reinterpret_cast<sockaddr*>(&address), sizeof address);
    return socketDescriptor;
}

std::string frame(std::uint16_t type, const std::string& payload) {
    return u16(static_cast<std::uint16_t>(payload.size() + 2)) + u16(type) + payload;
}

// A "loopback-only" lobby with two well-behaved players joined.
class HostilePeerEndToEndTest : public ::testing::Test {
protected:
    HostilePeerEndToEndTest() : server({"--loopback-only"}) {}

    void SetUp() override {
        ASSERT_TRUE(server.waitForLog("Lobby entered.\n")) << server.readLog();
        falcon = join("Falcon");
        raven = join("Raven");
        ASSERT_TRUE(falcon && raven) << server.readLog();
    }

    std::unique_ptr<LobbyClient> join(const std::string& name) {
        auto client = std::make_unique<LobbyClient>(server.getPort());
        std::vector<Frame> answers = client->join(name);
        if (answers.empty() || answers.back().type != AUTHENTICATED) {
            return nullptr;
        }
        return client;
    }

    // The server frees the slots of closed connections as it reads their
    // losses; until then a newcomer may land on a slot no player can have.
    bool joinOnceSlotsAreFree(const std::string& name) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (join(name) != nullptr) {
                return true;
            }
            std::this_thread::sleep_for(500ms);
        }
        return false;
    }

    // Both players still hear each other, the server runs and logged no error,
    // and a newcomer still gets in.
    void expectLobbyUnharmed() {
        EXPECT_TRUE(server.getProcess().isRunning()) << server.readLog();
        // Each line reaches both, the sender's own copy included, before anything else chatted.
        for (auto [sender, id, line] :
             {std::tuple(falcon.get(), 0, "still here"), std::tuple(raven.get(), 1, "me too")}) {
            sender->send(CHAT, chat(0xFF, line));
            for (LobbyClient* client : {falcon.get(), raven.get()}) {
                std::optional<Frame> heard = client->receiveType(CHAT, 15s);
                ASSERT_TRUE(heard.has_value()) << server.readLog();
                EXPECT_EQ(toHex(heard->payload), toHex(bytesOf({id}) + chat(0xFF, line)));
            }
        }
        EXPECT_TRUE(joinOnceSlotsAreFree("Heron")) << server.readLog();
        EXPECT_EQ(server.readLog().find(": Error: "), std::string::npos) << server.readLog();
    }

    ServerUnderTest server;
    std::unique_ptr<LobbyClient> falcon;
    std::unique_ptr<LobbyClient> raven;
};

TEST_F(HostilePeerEndToEndTest, RandomTruncatedAndOversizedFramesFromManyConnectionsHarmNoPlayer) {
    std::vector<std::unique_ptr<HostileConnection>> attackers;
    for (int index = 0; index < 20; ++index) {
        attackers.push_back(std::make_unique<HostileConnection>(server.getPort()));
    }
    std::mt19937 random(25);
    std::uniform_int_distribution<int> type(1, 255);
    std::uniform_int_distribution<int> payloadSize(0, 2048);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int count = 0; count < 10000; ++count) {
        std::string payload(static_cast<std::size_t>(payloadSize(random)), '\0');
        for (char& character : payload) {
            character = static_cast<char>(byte(random));
        }
        attackers[count % attackers.size()]->send(frame(static_cast<std::uint16_t>(type(random)), payload));
    }
    // Ten connection slots: the attackers still open would keep a newcomer out.
    attackers.clear();
    // Frames that claim more or fewer bytes than follow, each on a connection
    // that then goes quiet or closes.
    const std::vector<std::string> broken = {u16(0), u16(1) + "\x07", u16(65535) + u16(20) + "short", u16(1),
                                             u16(65535)};
    for (const std::string& bytes : broken) {
        for (int index = 0; index < 10; ++index) {
            HostileConnection(server.getPort()).send(bytes);
        }
    }
    expectLobbyUnharmed();
}

TEST_F(HostilePeerEndToEndTest, ConnectionsThatNeverJoinHoldNoPlayerAndAHalfFrameIsDroppedAtTheDeadline) {
    FrameClient halfFrame("127.0.0.1", server.getPort());
    halfFrame.setAnswerPings(false);
    halfFrame.sendRaw(u16(40) + u16(CHAT) + "half");
    FrameClient silent("127.0.0.1", server.getPort());
    silent.setAnswerPings(false);

    // The newcomer's player list holds the joined humans only (beside the computer player).
    auto heron = std::make_unique<LobbyClient>(server.getPort());
    std::vector<Frame> answers = heron->join("Heron");
    std::vector<std::string> names;
    for (const Frame& frame : answers) {
        if (frame.type == PLAYERS) {
            for (const PlayerRecord& record : readPlayers(frame.payload)) {
                if (record.type == 0) {
                    names.push_back(record.name);
                }
            }
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Falcon", "Raven", "Heron"}));

    // Neither answers a ping: the keep-alive deadline ends both.
    EXPECT_TRUE(halfFrame.waitForEnd(40s));
    EXPECT_TRUE(silent.waitForEnd(5s));
    EXPECT_EQ(server.readLog().find(": Error: "), std::string::npos) << server.readLog();
}

TEST_F(HostilePeerEndToEndTest, AConnectionThatHasNotJoinedCannotChatOrReadyForAnybody) {
    FrameClient stranger("127.0.0.1", server.getPort());
    stranger.send(CHAT, chat(0xFF, "I am Falcon"));
    stranger.send(CHAT, chat(0, "psst"));
    stranger.send(READY);
    // Nothing of it reaches the players: their next chat is their own.
    expectLobbyUnharmed();
    EXPECT_EQ(server.readLog().find("I am Falcon"), std::string::npos);
    EXPECT_EQ(server.readLog().find("psst"), std::string::npos);
}

TEST_F(HostilePeerEndToEndTest, AThousandConnectionsAtOnceAreRefusedOrClosedAndThePlayersStay) {
    std::vector<int> flood;
    for (int index = 0; index < 1000; ++index) {
        flood.push_back(openWithoutWaiting(server.getPort()));
    }
    // Whatever the server answers each of them, it is a refusal or a close;
    // the test only needs the server and both players to come through.
    std::this_thread::sleep_for(2s);
    for (int socketDescriptor : flood) {
        ::close(socketDescriptor);
    }
    expectLobbyUnharmed();
}

}  // namespace
}  // namespace veltrane::test
