#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "GameSteps.h"
#include "ServerUnderTest.h"
#include "StalledPlayer.h"

namespace veltrane::test {
namespace {

using namespace std::chrono_literals;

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
        attackers[count % attackers.size()]->send(frameOf(static_cast<std::uint16_t>(type(random)), payload));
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

// A player who stops reading but keeps answering the keep-alive, so that the
// server's writes to him pile up, then leaves: his leave must not wait for
// writes he never takes.
TEST_F(HostilePeerEndToEndTest, APlayerWhoStopsReadingThenLeavesHoldsUpNobody) {
    StalledPlayer heron(server.getPort(), "Heron");
    for (LobbyClient* client : {falcon.get(), raven.get()}) {
        ASSERT_TRUE(client->receiveType(PLAYERS, 15s).has_value()) << server.readLog();
    }
    ASSERT_TRUE(pileUpChat(*falcon, {falcon.get(), raven.get()}));
    ASSERT_TRUE(heron.send(DISCONNECT));
    for (LobbyClient* client : {falcon.get(), raven.get()}) {
        std::optional<Frame> left = client->receiveType(INFO_TEXT, 15s);
        ASSERT_TRUE(left.has_value()) << server.readLog();
        EXPECT_EQ(left->payload, text("lPlayerTerminated") + text("Heron"));
    }
    expectLobbyUnharmed();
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

// Two humans and no computer player, a small world, no turn time limit.
const std::string TWO_HUMANS = "wRuleSet = 3\nwSize = 0\nwSlot1Type = 0\nwTurnTimeLimit = 5\n";
const std::string NOT_ADMINISTRATOR = WARNING + "Lobby settings from a player who is not an administrator.\n";
const std::string OTHER_ENTRY = WARNING + "Player list with the entry of another player.\n";
const std::string LIST_IN_GAME = WARNING + "Player list during a game.\n";
const std::string OTHER_OPERATION = WARNING + "Order for an operation of another player.\n";

// The way a client that is killed goes: the kernel closes its socket, with
// what it never read still queued. A child holds the only other copy of the
// connection and is killed.
void killHolderOf(LobbyClient& client) {
    pid_t holder = fork();
    if (holder == 0) {
        for (;;) {
            pause();
        }
    }
    ASSERT_GT(holder, 0);
    client.close();
    ASSERT_EQ(kill(holder, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST(HostilePeerGameEndToEndTest, AKilledClientIsHeldAndOnlyHisSessionKeyTakesHisSeatBack) {
    LobbyServer game(TWO_HUMANS);
    ASSERT_TRUE(game.isOpen()) << game.server.readLog();
    LobbyClient& falcon = game.join("Falcon");
    std::unique_ptr<LobbyClient> raven = joinWithKey(game, "Raven", RAVENS_KEY);
    readyAll({&falcon, raven.get()}, {&falcon, raven.get()}, AUTHENTICATED);
    // A turn goes by; Raven's client never reads it before it dies.
    readyAll({&falcon, raven.get()}, {&falcon}, WORLD_UPDATE_END);

    killHolderOf(*raven);
    std::optional<Frame> left = falcon.receive(15s);
    ASSERT_TRUE(left.has_value()) << game.server.readLog();
    EXPECT_EQ(left->type, INFO_TEXT);
    EXPECT_EQ(left->payload, text("lPlayerLeft") + text("Raven"));
    // Held: his seat still counts, so the turn waits for him.
    falcon.send(READY);
    std::vector<Frame> ready = falcon.receiveCount(2);
    ASSERT_EQ(typesOf(ready), (std::vector<std::uint16_t>{PLAYERS, READY_CHANGED}));
    std::vector<PlayerRecord> players = readPlayers(ready[0].payload);
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[1].name, "Raven");
    EXPECT_FALSE(players[1].ready);
    EXPECT_FALSE(falcon.receive(1s));

    // His name with another key: refused, and nobody else hears of it.
    LobbyClient impostor(game.server.getPort());
    impostor.send(JOIN, joinPayload("Raven", "", 6, 0, std::string(16, 'x')));
    std::vector<Frame> refusal = impostor.receiveThrough(DISCONNECT);
    ASSERT_FALSE(refusal.empty());
    EXPECT_EQ(typesOf(refusal), (std::vector<std::uint16_t>{DISCONNECT}));
    EXPECT_EQ(refusal.back().payload, text("lServerInfo") + text("lInvalidName"));
    EXPECT_TRUE(impostor.waitForEnd());
    EXPECT_FALSE(falcon.receive(500ms));

    // His own key: his id, his lobby and the running game's world again.
    LobbyClient back(game.server.getPort());
    back.send(JOIN, joinPayload("Raven", "", 6, 0, RAVENS_KEY));
    std::vector<Frame> answers = back.receiveThrough(AUTHENTICATED);
    EXPECT_EQ(typesOf(answers), LOBBY_STATE);
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers[0].payload, bytesOf({1}));
    ASSERT_FALSE(back.receiveThrough(AUTHENTICATING).empty());
    // Nobody was told that he had gone for good.
    for (const Frame& frame : falcon.receiveCount(20, 500ms)) {
        EXPECT_EQ(frame.payload.find("lPlayerTerminated"), std::string::npos);
    }
    // The game goes on with him: his Ready ends the second turn.
    back.send(READY);
    for (LobbyClient* client : {&falcon, &back}) {
        std::optional<Frame> turn = client->receiveType(TURN, 15s);
        ASSERT_TRUE(turn.has_value()) << game.server.readLog();
        EXPECT_EQ(turn->payload, u32(3));
    }
    EXPECT_EQ(game.server.countInLog("Raven has lost the connection and may come back."), 1u);
    EXPECT_EQ(game.server.countInLog(": Error: "), 0u) << game.server.readLog();
}

// Falcon, an administrator on this machine, and Raven from another address
// without the lobby's rights.
class HostilePeerRefusedMessagesEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.isOpen()) << game.server.readLog();
        falcon = &game.join("Falcon");
        raven = joinWithKey(game, "Raven", RAVENS_KEY, "127.0.0.2");
    }

    // A chat line of Falcon's that both hear proves that the server has taken
    // everything sent before it; nothing else may have come.
    void expectNothingButTheMark() {
        falcon->send(CHAT, chat(0xFF, "mark"));
        for (LobbyClient* client : {falcon, raven.get()}) {
            std::optional<Frame> heard = client->receive(15s);
            ASSERT_TRUE(heard.has_value()) << game.server.readLog();
            EXPECT_EQ(heard->type, CHAT) << game.server.readLog();
        }
    }

    std::size_t countWarnings() const { return game.server.countInLog(WARNING); }

    LobbyServer game{TWO_HUMANS};
    LobbyClient* falcon = nullptr;
    std::unique_ptr<LobbyClient> raven;
};

TEST_F(HostilePeerRefusedMessagesEndToEndTest, EachRefusedMessageGetsOneWarningAndNoAnswer) {
    std::size_t before = countWarnings();
    // What is theirs to do logs nothing.
    falcon->send(SERVER_NAME, text("Lan Party"));
    for (LobbyClient* client : {falcon, raven.get()}) {
        EXPECT_TRUE(client->receiveType(SERVER_NAME, 15s).has_value());
    }
    raven->send(PLAYERS, bytesOf({1, 1}) + text("Raven") + bytesOf({2, 6, 0, 0, 0, 0, 0}));
    for (LobbyClient* client : {falcon, raven.get()}) {
        EXPECT_EQ(typesOf(client->receiveCount(3)),
                  (std::vector<std::uint16_t>{PLAYERS, PLAYER_ACCOUNTS, REFRESH}));
    }
    EXPECT_EQ(countWarnings(), before) << game.server.readLog();

    // Lobby settings from a player without the lobby's rights.
    raven->send(SETTINGS, bytesOf({1, 2, 0, 1, 3, 2, 3, 0, 5, 3}));
    raven->send(RULE_SET, bytesOf({2}));
    raven->send(SERVER_NAME, text("Mine"));
    raven->send(SERVER_PASSWORD, text("locked"));
    raven->send(SLOTS, bytesOf({3, 3}));
    raven->send(PLAYERS, bytesOf({0, 0}) + text("Falcon") + bytesOf({3, 2, 2, 5, 0, 0, 0}));
    EXPECT_EQ(game.server.waitForLogCount(NOT_ADMINISTRATOR, 5), 5u) << game.server.readLog();
    EXPECT_EQ(game.server.waitForLogCount(OTHER_ENTRY, 1), 1u) << game.server.readLog();
    // The lobby's rights choose for computer players, never for another human.
    falcon->send(PLAYERS, bytesOf({1, 1}) + text("Raven") + bytesOf({3, 2, 2, 5, 0, 0, 0}));
    EXPECT_EQ(game.server.waitForLogCount(OTHER_ENTRY, 2), 2u) << game.server.readLog();
    expectNothingButTheMark();

    readyAll({falcon, raven.get()}, {falcon, raven.get()}, AUTHENTICATED);
    // The game's messages from a connection that never joined, each of every
    // type that needs a player.
    LobbyClient stranger(game.server.getPort());
    const std::vector<std::uint16_t> needPlayer = {
        CEASED_FIRE, CHAT,        WORLD_STATE_REQUEST, OPERATION_TARGETS, PLAYERS, READY,     SETTINGS,
        RULE_SET,    SERVER_NAME, SERVER_PASSWORD,     SHARED_RADAR,      SLOTS,   SURRENDER, UNIT_TARGETS};
    for (std::uint16_t type : needPlayer) {
        stranger.send(type, withdraw(1, 0));
    }
    EXPECT_EQ(game.server.waitForLogCount(NOT_JOINED, needPlayer.size()), needPlayer.size())
        << game.server.readLog();
    expectNothingButTheMark();
    // Not even the mark: a connection that never joined hears nothing.
    EXPECT_FALSE(stranger.receive(300ms));

    // Orders: his own operation is his to withdraw, Raven's is not.
    std::vector<int> falconsOperations = requestOwnOperations(*falcon, 0);
    raven->receiveThrough(WORLD_UPDATE_END);
    std::vector<int> ravensOperations = requestOwnOperations(*raven, 1);
    falcon->receiveThrough(WORLD_UPDATE_END);
    ASSERT_FALSE(falconsOperations.empty());
    ASSERT_FALSE(ravensOperations.empty());
    std::size_t beforeOrders = countWarnings();
    falcon->send(OPERATION_TARGETS, withdraw(1, falconsOperations[0]));
    expectNothingButTheMark();
    EXPECT_EQ(countWarnings(), beforeOrders) << game.server.readLog();
    falcon->send(OPERATION_TARGETS, withdraw(1, ravensOperations[0]));
    EXPECT_EQ(game.server.waitForLogCount(OTHER_OPERATION, 1), 1u) << game.server.readLog();
    // Nor is a lobby entry taken during the game.
    raven->send(PLAYERS, bytesOf({1, 1}) + text("Raven") + bytesOf({2, 6, 0, 0, 0, 0, 0}));
    EXPECT_EQ(game.server.waitForLogCount(LIST_IN_GAME, 1), 1u) << game.server.readLog();
    expectNothingButTheMark();

    // One warning for each refused message, no other.
    EXPECT_EQ(countWarnings(), before + 5 + 2 + needPlayer.size() + 1 + 1) << game.server.readLog();
    EXPECT_EQ(game.server.readLog().find(": Error: "), std::string::npos) << game.server.readLog();
}

}  // namespace
}  // namespace veltrane::test
