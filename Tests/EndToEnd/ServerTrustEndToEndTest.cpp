#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "GameSteps.h"
#include "Nuvra/Network/TCPCommunicator.h"
#include "Support/PingPeer.h"
#include "Support/TestLock.h"

namespace veltrane::test {
namespace {

using namespace std::chrono_literals;
using Types = std::vector<std::uint16_t>;

// A small world of the custom rule set without a turn time limit; slot 1
// keeps the lobby's computer player, whose identifier is 7.
const std::string SMALL_WORLD = "wRuleSet = 3\nwSize = 0\nwTurnTimeLimit = 5\n";
const std::string TWO_HUMANS = SMALL_WORLD + "wSlot1Type = 0\n";
constexpr int COMPUTER = 7;
const std::string DURING_GAME = WARNING + "Lobby settings during a game.\n";
const Types READY_ANSWER = {PLAYERS, READY_CHANGED};
// The ten settings: the defaults of the first preset, no turn time limit.
const std::string SETTINGS_PAYLOAD = bytesOf({1, 3, 0, 1, 3, 2, 3, 0, 5, 5});

// Peers that connect one after the other and never join; each gets the lowest
// connection number that is free.
std::vector<std::unique_ptr<LobbyClient>> connectStrangers(std::uint16_t port, std::size_t count) {
    std::vector<std::unique_ptr<LobbyClient>> strangers;
    for (std::size_t index = 0; index < count; ++index) {
        strangers.push_back(std::make_unique<LobbyClient>(port));
    }
    return strangers;
}

// The players of the last Players frame among these.
std::vector<PlayerRecord> lastPlayers(const std::vector<Frame>& frames) {
    for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) {
        if (frame->type == PLAYERS) {
            return readPlayers(frame->payload);
        }
    }
    return {};
}

bool hasComputerPlayer(const std::vector<PlayerRecord>& players) {
    return std::any_of(players.begin(), players.end(),
                       [](const PlayerRecord& player) { return player.id == COMPUTER && player.type == 1; });
}

Types concatenated(Types first, const Types& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Reads until the server has been quiet for a while.
void drain(LobbyClient& client) {
    while (client.receive(500ms)) {
    }
}

// A chat line of the first client that every one of them hears before anything
// else proves that the server sent them nothing since.
void expectOnlyTheMark(LobbyClient& sender, const std::vector<LobbyClient*>& hearers) {
    sender.send(CHAT, chat(0xFF, "mark"));
    for (LobbyClient* client : hearers) {
        std::optional<Frame> heard = client->receive(15s);
        ASSERT_TRUE(heard.has_value());
        EXPECT_EQ(heard->type, CHAT);
        EXPECT_EQ(heard->payload.substr(1), chat(0xFF, "mark"));
    }
}

// Everybody ready in the lobby; each then has the new world.
void startGame(const std::vector<LobbyClient*>& players) { readyAll(players, players, AUTHENTICATED); }

// A held player's own key: his identifier, his lobby and the running game's
// world again.
std::unique_ptr<LobbyClient> rejoin(std::uint16_t port, const std::string& name, const std::string& key,
                                    int playerID) {
    auto client = std::make_unique<LobbyClient>(port);
    client->send(JOIN, joinPayload(name, "", 6, 0, key));
    std::vector<Frame> answers = client->receiveThrough(AUTHENTICATED);
    EXPECT_EQ(typesOf(answers), LOBBY_STATE);
    if (!answers.empty()) {
        EXPECT_EQ(answers[0].payload, bytesOf({playerID}));
    }
    EXPECT_FALSE(client->receiveThrough(AUTHENTICATING).empty());
    return client;
}

TEST(ServerTrustEndToEndTest, AStrangerOnTheComputerPlayersNumberIsNobody) {
    LobbyServer game(SMALL_WORLD);
    ASSERT_TRUE(game.isOpen()) << game.server.readLog();
    LobbyClient& falcon = game.join("Falcon");
    // Connections 1 to 9: every slot is taken, number 7 is the computer player's.
    std::vector<std::unique_ptr<LobbyClient>> strangers = connectStrangers(game.server.getPort(), 9);
    LobbyClient& seven = *strangers[6];

    std::size_t before = game.server.countInLog(NOT_JOINED);
    seven.send(CHAT, chat(0xFF, "I am the computer"));
    seven.send(READY);
    seven.send(PLAYERS, bytesOf({COMPUTER, 1}) + text("Bot") + bytesOf({0, 6, 1, 0, 0, 0, 0}));
    seven.send(SLOTS, bytesOf({1, 3}));
    seven.send(SETTINGS, SETTINGS_PAYLOAD);
    EXPECT_EQ(game.server.waitForLogCount(NOT_JOINED, before + 5), before + 5) << game.server.readLog();
    expectOnlyTheMark(falcon, {&falcon});
    EXPECT_FALSE(seven.receive(300ms));

    // Its Join is refused alone: the number belongs to the computer player,
    // who stays; the freed slot takes the next connection.
    PingPeer waiting("127.0.0.1", game.server.getPort());
    EXPECT_FALSE(waiting.isAnswered(300ms));
    seven.send(JOIN, joinPayload("Osprey"));
    std::vector<Frame> refusal = seven.receiveThrough(DISCONNECT);
    EXPECT_EQ(typesOf(refusal), Types{DISCONNECT});
    ASSERT_FALSE(refusal.empty());
    EXPECT_EQ(refusal.back().payload, text("lServerInfo") + text("lServerFull"));
    EXPECT_TRUE(seven.waitForEnd());
    EXPECT_TRUE(waiting.receivesPong(15s));

    // A stranger that just goes frees its slot too, and removes nobody.
    strangers[5]->close();
    PingPeer next("127.0.0.1", game.server.getPort());
    EXPECT_TRUE(next.isAnswered(15s));
    waiting.close();
    next.close();
    strangers.clear();
    EXPECT_FALSE(falcon.receive(1s));

    auto heron = std::make_unique<LobbyClient>(game.server.getPort());
    std::vector<Frame> answers = heron->join("Heron");
    EXPECT_EQ(typesOf(answers), LOBBY_STATE);
    EXPECT_TRUE(hasComputerPlayer(lastPlayers(answers)));
    EXPECT_EQ(game.server.countInLog(": Error: "), 0u) << game.server.readLog();
}

TEST(ServerTrustEndToEndTest, AStrangerOnAHeldPlayersNumberCannotPlayForHimAndHisKeyBringsHimBack) {
    LobbyServer game(TWO_HUMANS);
    ASSERT_TRUE(game.isOpen()) << game.server.readLog();
    LobbyClient& falcon = game.join("Falcon");
    std::unique_ptr<LobbyClient> raven = joinWithKey(game, "Raven", RAVENS_KEY);
    startGame({&falcon, raven.get()});
    std::vector<OperationPlace> ravensOperations = requestOwnOperationPlaces(*raven, 1);
    ASSERT_FALSE(ravensOperations.empty());
    falcon.receiveThrough(WORLD_UPDATE_END);

    raven->close();
    std::optional<Frame> left = falcon.receive(15s);
    ASSERT_TRUE(left.has_value()) << game.server.readLog();
    EXPECT_EQ(left->payload, text("lPlayerLeft") + text("Raven"));
    // Falcon is ready; the turn waits for Raven.
    falcon.send(READY);
    EXPECT_EQ(typesOf(falcon.receiveCount(2)), READY_ANSWER);

    // His connection's number, 1, is the next stranger's.
    LobbyClient stranger(game.server.getPort());
    std::size_t before = game.server.countInLog(NOT_JOINED);
    for (const OperationPlace& operation : ravensOperations) {
        stranger.send(OPERATION_TARGETS, withdraw(1, operation.id));
    }
    stranger.send(READY);
    std::size_t refused = before + ravensOperations.size() + 1;
    EXPECT_EQ(game.server.waitForLogCount(NOT_JOINED, refused), refused) << game.server.readLog();
    EXPECT_FALSE(falcon.receive(500ms));
    EXPECT_FALSE(stranger.receive(0ms));

    // His key brings him back onto his number; the stranger there goes.
    std::unique_ptr<LobbyClient> back = rejoin(game.server.getPort(), "Raven", RAVENS_KEY, 1);
    EXPECT_TRUE(stranger.waitForEnd());
    drain(falcon);
    EXPECT_EQ(requestOwnOperationPlaces(*back, 1), ravensOperations);
    falcon.receiveThrough(WORLD_UPDATE_END);
    // His own Ready is taken and ends the turn.
    back->send(READY);
    for (LobbyClient* client : {&falcon, back.get()}) {
        std::optional<Frame> turn = client->receiveType(TURN, 15s);
        ASSERT_TRUE(turn.has_value()) << game.server.readLog();
        EXPECT_EQ(turn->payload, u32(2));
    }
    EXPECT_EQ(game.server.countInLog(NOT_JOINED), refused);
    EXPECT_EQ(game.server.countInLog(": Error: "), 0u) << game.server.readLog();
}

TEST(ServerTrustEndToEndTest, AStrangersLeavingNeverEndsAHostingServerNorRemovesAPlayer) {
    // A hosting server takes the process registry's one server slot.
    TestLock lock("VeltraneProcessControl");
    LobbyServer game(SMALL_WORLD, {"--no-dedicated", "--loopback-only"});
    ASSERT_TRUE(game.isOpen()) << game.server.readLog();
    const std::string falconsKey = "Falcon's own key";
    std::unique_ptr<LobbyClient> falcon = joinWithKey(game, "Falcon", falconsKey);
    ASSERT_NE(game.server.countInLog("Falcon is an administrator."), 0u);

    // On the computer player's number and on another one, in the lobby.
    std::vector<std::unique_ptr<LobbyClient>> strangers = connectStrangers(game.server.getPort(), 7);
    strangers[6]->send(DISCONNECT);
    EXPECT_TRUE(strangers[6]->waitForEnd());
    strangers[0]->close();
    EXPECT_FALSE(falcon->receive(1s));
    strangers.clear();

    // In the game, on the number of the host himself while he is held.
    falcon->send(READY);
    std::vector<Frame> started = falcon->receiveThrough(AUTHENTICATED, 15s);
    EXPECT_TRUE(hasComputerPlayer(lastPlayers(started)));
    falcon->close();
    ASSERT_EQ(game.server.waitForLogCount("Falcon has lost the connection and may come back.", 1), 1u)
        << game.server.readLog();
    for (bool sayGoodbye : {true, false}) {
        SCOPED_TRACE(sayGoodbye ? "Disconnect" : "connection lost");
        LobbyClient stranger(game.server.getPort());
        if (sayGoodbye) {
            stranger.send(DISCONNECT);
            EXPECT_TRUE(stranger.waitForEnd());
        } else {
            stranger.close();
        }
    }
    std::unique_ptr<LobbyClient> back = rejoin(game.server.getPort(), "Falcon", falconsKey, 0);
    EXPECT_TRUE(game.server.getProcess().isRunning());

    // The host's own leave still ends it.
    back->send(DISCONNECT);
    EXPECT_TRUE(game.server.wait().has_value());
    EXPECT_EQ(game.server.countInLog("lPlayerTerminated"), 0u);
    EXPECT_EQ(game.server.countInLog(": Error: "), 0u) << game.server.readLog();
}

TEST(ServerTrustEndToEndTest, ARejoinSucceedsOnWhateverNumberHisNewConnectionGets) {
    LobbyServer game(SMALL_WORLD);
    ASSERT_TRUE(game.isOpen()) << game.server.readLog();
    LobbyClient& falcon = game.join("Falcon");
    std::unique_ptr<LobbyClient> raven = joinWithKey(game, "Raven", RAVENS_KEY);
    startGame({&falcon, raven.get()});
    std::vector<std::unique_ptr<LobbyClient>> strangers;

    struct Case {
        const char* name;
        std::size_t strangersBefore;
    };
    // Raven's own number 1 and the numbers below the one he gets are taken:
    // first he lands on the computer player's 7, then on 8, which no player has.
    for (const Case& c : {Case{"the computer player's number", 6}, Case{"a number above the players'", 2}}) {
        SCOPED_TRACE(c.name);
        raven->close();
        std::optional<Frame> left = falcon.receiveType(INFO_TEXT, 15s);
        ASSERT_TRUE(left.has_value()) << game.server.readLog();
        EXPECT_EQ(left->payload, text("lPlayerLeft") + text("Raven"));
        for (std::unique_ptr<LobbyClient>& stranger :
             connectStrangers(game.server.getPort(), c.strangersBefore)) {
            strangers.push_back(std::move(stranger));
        }
        raven = rejoin(game.server.getPort(), "Raven", RAVENS_KEY, 1);
        std::vector<Frame> seen;
        for (std::optional<Frame> frame = falcon.receive(1s); frame; frame = falcon.receive(1s)) {
            seen.push_back(*frame);
        }
        EXPECT_TRUE(hasComputerPlayer(lastPlayers(seen)));
    }
    // The game goes on with him and the computer player.
    readyAll({&falcon, raven.get()}, {&falcon, raven.get()}, TURN);
    EXPECT_EQ(game.server.countInLog("lServerFull"), 0u);
    EXPECT_EQ(game.server.countInLog(": Error: "), 0u) << game.server.readLog();
}

TEST(ServerTrustEndToEndTest, TheGamesWordsReachOnlyJoinedPlayersAndSpectators) {
    // Slots 3 to 5 closed: the third human watches from slot 6.
    LobbyServer game(SMALL_WORLD +
                     "wSlot3Type = 3\nwSlot4Type = 3\nwSlot5Type = 3\ngServerPassword = secret\n");
    ASSERT_TRUE(game.isOpen()) << game.server.readLog();
    LobbyClient& falcon = game.join("Falcon");
    // Knows nothing but how to answer pings: number 1.
    LobbyClient stranger(game.server.getPort());
    // Number 2, from another address with the password.
    LobbyClient raven(game.server.getPort(), "127.0.0.2");
    EXPECT_EQ(typesOf(raven.join("Raven", "secret")), LOBBY_STATE);
    EXPECT_EQ(typesOf(falcon.receiveCount(NEWCOMER.size())), NEWCOMER);
    // Number 3, a spectator.
    LobbyClient heron(game.server.getPort());
    std::vector<Frame> heronsLobby = heron.join("Heron");
    EXPECT_EQ(typesOf(heronsLobby), LOBBY_STATE);
    for (LobbyClient* client : {&falcon, &raven}) {
        EXPECT_EQ(typesOf(client->receiveCount(NEWCOMER.size())), NEWCOMER);
    }
    std::vector<PlayerRecord> players = lastPlayers(heronsLobby);
    auto heronsRecord = std::find_if(players.begin(), players.end(),
                                     [](const PlayerRecord& player) { return player.name == "Heron"; });
    ASSERT_NE(heronsRecord, players.end());
    EXPECT_EQ(heronsRecord->id, 3);
    EXPECT_EQ(heronsRecord->state, 2);

    falcon.send(CHAT, chat(0xFF, "to all"));
    for (LobbyClient* client : {&falcon, &raven, &heron}) {
        std::optional<Frame> heard = client->receive(15s);
        ASSERT_TRUE(heard.has_value());
        EXPECT_EQ(toHex(heard->payload), toHex(bytesOf({0}) + chat(0xFF, "to all")));
    }
    // To the computer player and to the stranger's number: dropped whole.
    falcon.send(CHAT, chat(COMPUTER, "to the computer"));
    falcon.send(CHAT, chat(1, "to number one"));
    falcon.send(CHAT, chat(2, "to Raven"));
    for (LobbyClient* client : {&falcon, &raven}) {
        std::optional<Frame> heard = client->receive(15s);
        ASSERT_TRUE(heard.has_value());
        EXPECT_EQ(toHex(heard->payload), toHex(bytesOf({0}) + chat(2, "to Raven")));
    }
    EXPECT_FALSE(heron.receive(300ms));

    // An InfoText with the lobby's change reaches the spectator as well.
    falcon.send(RULE_SET, bytesOf({2}));
    for (LobbyClient* client : {&falcon, &raven, &heron}) {
        std::vector<Frame> frames = client->receiveCount(5);
        EXPECT_EQ(typesOf(frames), (Types{RULE_SET, SETTINGS, PLAYERS, REFRESH, INFO_TEXT}));
        ASSERT_EQ(frames.size(), 5u);
        EXPECT_EQ(frames[4].payload, text("lChangedRules") + text("Falcon"));
    }
    // The password-protected lobby told the stranger nothing at all.
    EXPECT_FALSE(stranger.receive(500ms));
    EXPECT_FALSE(stranger.isClosed());
}

TEST(ServerTrustEndToEndTest, TheLobbysRulesStayFixedDuringAGame) {
    LobbyServer game(SMALL_WORLD + "wSlot2Type = 0\n");
    ASSERT_TRUE(game.isOpen()) << game.server.readLog();
    LobbyClient& falcon = game.join("Falcon");
    LobbyClient& raven = game.join("Raven");
    // In the lobby the administrator's changes work.
    falcon.send(SERVER_NAME, text("Lan Party"));
    for (LobbyClient* client : {&falcon, &raven}) {
        std::optional<Frame> name = client->receive(15s);
        ASSERT_TRUE(name.has_value());
        EXPECT_EQ(name->type, SERVER_NAME);
        EXPECT_EQ(name->payload, text("Lan Party"));
    }
    startGame({&falcon, &raven});
    // A spectator joins, and Raven gives up against Falcon and the computer player.
    auto heron = std::make_unique<LobbyClient>(game.server.getPort());
    EXPECT_EQ(typesOf(heron->join("Heron")), LOBBY_STATE);
    raven.send(SURRENDER);
    for (LobbyClient* client : {&falcon, &raven, heron.get()}) {
        drain(*client);
    }

    std::size_t before = game.server.countInLog(WARNING);
    // Raven and Heron back into play, new rules, a new name and password.
    falcon.send(SLOTS, bytesOf({2, 0, 6, 0}));
    falcon.send(SETTINGS, bytesOf({1, 3, 0, 1, 3, 2, 3, 0, 5, 0}));
    falcon.send(RULE_SET, bytesOf({1}));
    falcon.send(SERVER_NAME, text("Other Game"));
    falcon.send(SERVER_PASSWORD, text("locked"));
    EXPECT_EQ(game.server.waitForLogCount(DURING_GAME, 5), 5u) << game.server.readLog();
    expectOnlyTheMark(falcon, {&falcon, &raven, heron.get()});
    EXPECT_EQ(game.server.countInLog(WARNING), before + 5) << game.server.readLog();

    // Still no turn time limit, Raven defeated, Heron watching.
    falcon.send(WORLD_STATE_REQUEST);
    std::vector<Frame> state = falcon.receiveThrough(WORLD_UPDATE_END);
    Types types = typesOf(state);
    EXPECT_EQ(std::count(types.begin(), types.end(), TURN_TIMER), 0);
    std::vector<PlayerRecord> players = lastPlayers(state);
    ASSERT_EQ(players.size(), 4u);
    EXPECT_EQ(players[1].name, "Raven");
    EXPECT_EQ(players[1].state, 1);
    EXPECT_EQ(players[2].name, "Heron");
    EXPECT_EQ(players[2].state, 2);
    // A newcomer learns the name and the (empty) password as they were.
    LobbyClient osprey(game.server.getPort());
    std::vector<Frame> lobby = osprey.join("Osprey");
    ASSERT_EQ(typesOf(lobby), LOBBY_STATE);
    EXPECT_EQ(lobby[3].payload, text("Lan Party"));
    EXPECT_EQ(lobby[4].payload, text(""));
}

// The resident size of a process in bytes, as the kernel counts it.
std::size_t readResidentBytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stoul(line.substr(6)) * 1024;
        }
    }
    return 0;
}

// Players' clients that chat to everybody as fast as all of them read: a
// line goes out while fewer than a window of lines are still unread by one of
// them. Each reads whatever it is sent.
class ChatFlood {
public:
    ChatFlood(const std::vector<LobbyClient*>& clients, std::chrono::steady_clock::time_point end)
        : readers(clients.size()) {
        for (std::size_t index = 0; index < clients.size(); ++index) {
            threads.emplace_back([this, client = clients[index], index, end] { flood(*client, index, end); });
        }
    }
    ~ChatFlood() { join(); }
    ChatFlood(const ChatFlood&) = delete;
    ChatFlood& operator=(const ChatFlood&) = delete;

    void join() {
        for (std::thread& thread : threads) {
            if (thread.joinable()) {
                thread.join();
            }
        }
    }
    std::size_t getLines() const { return sent; }
    // Whether each client read every line and was never cut off.
    bool isWhole() const {
        return std::all_of(readers.begin(), readers.end(),
                           [this](const Reader& reader) { return !reader.cutOff && reader.lines == sent; });
    }
    // The InfoText payloads one client read among the lines.
    const std::vector<std::string>& getNotices(std::size_t index) const { return readers[index].notices; }

private:
    static constexpr std::size_t WINDOW = 16;

    struct Reader {
        std::atomic<std::size_t> lines{0};
        std::vector<std::string> notices;
        bool cutOff = false;
    };

    bool maySend() const {
        return std::all_of(readers.begin(), readers.end(),
                           [this](const Reader& reader) { return sent - reader.lines < WINDOW; });
    }

    void flood(LobbyClient& client, std::size_t index, std::chrono::steady_clock::time_point end) {
        const std::string line(60000, 'f');
        Reader& reader = readers[index];
        try {
            // After the end, the last lines' echoes, within some patience.
            auto finished = [&] {
                auto now = std::chrono::steady_clock::now();
                return now >= end && (reader.lines == sent || now >= end + 15s);
            };
            while (!finished() && !client.isClosed()) {
                if (std::chrono::steady_clock::now() < end && maySend()) {
                    ++sent;
                    client.send(CHAT, chat(0xFF, line));
                }
                std::optional<Frame> frame = client.receive(10ms);
                if (frame && frame->type == INFO_TEXT) {
                    reader.notices.push_back(frame->payload);
                } else if (frame && frame->type == CHAT) {
                    ++reader.lines;
                }
            }
        } catch (const std::runtime_error&) {
        }
        reader.cutOff = client.isClosed() || reader.lines != sent;
    }

    std::atomic<std::size_t> sent{0};
    std::vector<Reader> readers;
    std::vector<std::thread> threads;
};

// A joined player who stops reading but answers the keep-alive, while two
// others flood the chat: the server's memory stays within the bound of what
// may wait for one connection, he is dropped with one warning, held as any
// lost player, and comes back with his key.
TEST(ServerTrustEndToEndTest, APlayerWhoStopsReadingIsDroppedAtTheBoundAndHeldForHisRejoin) {
    // The sanitizer's quarantine would keep every freed buffer resident.
    const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
    std::string options =
        std::string(sanitizerOptions == nullptr ? "" : sanitizerOptions) + ":quarantine_size_mb=0";
    LobbyServer game(SMALL_WORLD + "wSlot1Type = 0\nwSlot2Type = 0\n", {"--loopback-only"},
                     {{"ASAN_OPTIONS", options}});
    ASSERT_TRUE(game.isOpen()) << game.server.readLog();
    LobbyClient& falcon = game.join("Falcon");
    LobbyClient& raven = game.join("Raven");

    // Heron's client reads until the test stops it, and answers the keep-alive blindly throughout.
    const std::string heronsKey = "Heron's own key!";
    int heron = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(game.server.getPort());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(heron, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    auto sendAll = [heron](const std::string& bytes) {
        return ::send(heron, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    };
    ASSERT_TRUE(sendAll(frameOf(JOIN, joinPayload("Heron", "", 6, 0, heronsKey)) + frameOf(READY, "")));
    std::atomic<bool> done{false};
    std::atomic<bool> reading{true};
    std::thread keepAlive([&] {
        while (!done && sendAll(frameOf(6, ""))) {
            std::this_thread::sleep_for(200ms);
        }
    });
    std::thread reader([&] {
        char chunk[65536];
        while (reading) {
            pollfd waiting{heron, POLLIN, 0};
            if (poll(&waiting, 1, 20) > 0 && recv(heron, chunk, sizeof chunk, 0) <= 0) {
                return;
            }
        }
    });
    std::shared_ptr<void> stopHeron(nullptr, [&](void*) {
        done = true;
        reading = false;
        keepAlive.join();
        reader.join();
        ::close(heron);
    });
    // His Join and his Ready are in before the others get ready.
    for (LobbyClient* client : {&falcon, &raven}) {
        EXPECT_EQ(typesOf(client->receiveCount(NEWCOMER.size() + READY_ANSWER.size())),
                  concatenated(NEWCOMER, READY_ANSWER));
    }
    startGame({&falcon, &raven});
    drain(falcon);
    drain(raven);

    // The flood's own memory first, with everybody reading; then Heron stops.
    const pid_t server = game.server.getProcess().getPid();
    auto sampleFor = [server](std::chrono::milliseconds duration) {
        std::size_t largest = 0;
        for (auto until = std::chrono::steady_clock::now() + duration;
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(20ms)) {
            largest = std::max(largest, readResidentBytes(server));
        }
        return largest;
    };
    const std::size_t warnings = game.server.countInLog(WARNING);
    std::size_t baseline = 0;
    std::size_t peak = 0;
    {
        auto end = std::chrono::steady_clock::now() + 20s;
        ChatFlood flood({&falcon, &raven}, end);
        sampleFor(2s);
        baseline = sampleFor(1s);
        ASSERT_EQ(game.server.countInLog(WARNING), warnings) << game.server.readLog();
        reading = false;
        peak = sampleFor(
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()));
        flood.join();
        EXPECT_TRUE(flood.isWhole());
        EXPECT_GT(flood.getLines(), 1000u);
        for (std::size_t index = 0; index < 2; ++index) {
            EXPECT_EQ(flood.getNotices(index), std::vector<std::string>{text("lPlayerLeft") + text("Heron")});
        }
    }
    constexpr std::size_t FEW_MEGABYTES = 6 * 1024 * 1024;
    EXPECT_LE(peak, baseline + nuvra::network::TCPCommunicator::MAXIMUM_UNSENT_BYTES + FEW_MEGABYTES)
        << "grew from " << baseline << " to " << peak << " bytes";
    EXPECT_EQ(game.server.countInLog(WARNING + "Connection 2 closed: more than "), 1u)
        << game.server.readLog();
    EXPECT_EQ(game.server.countInLog(WARNING), warnings + 1) << game.server.readLog();
    EXPECT_EQ(game.server.countInLog("Heron has lost the connection and may come back."), 1u);

    // The others go on, and his key brings him back into the game.
    drain(falcon);
    drain(raven);
    expectOnlyTheMark(falcon, {&falcon, &raven});
    std::unique_ptr<LobbyClient> back = rejoin(game.server.getPort(), "Heron", heronsKey, 2);
    EXPECT_EQ(game.server.countInLog(": Error: "), 0u) << game.server.readLog();
}

// A client that never reads: from a thread of its own it sends the same
// bytes over and over, until the server closes the connection or the
// patience runs out.
class Flooder {
public:
    Flooder(std::unique_ptr<LobbyClient> peer, const std::string& flood) : client(std::move(peer)) {
        thread = std::thread([this, flood] {
            auto patience = std::chrono::steady_clock::now() + 120s;
            try {
                while (std::chrono::steady_clock::now() < patience) {
                    client->sendRaw(flood);
                }
            } catch (const std::runtime_error&) {
                closed = true;
            }
        });
    }
    ~Flooder() { wasClosed(); }
    Flooder(const Flooder&) = delete;
    Flooder& operator=(const Flooder&) = delete;

    // Waits until the flooding has stopped; whether the server closed the connection.
    bool wasClosed() {
        if (thread.joinable()) {
            thread.join();
        }
        return closed;
    }

private:
    std::unique_ptr<LobbyClient> client;
    std::atomic<bool> closed{false};
    std::thread thread;
};

std::string repeated(const std::string& frame, std::size_t count) {
    std::string bytes;
    for (std::size_t index = 0; index < count; ++index) {
        bytes += frame;
    }
    return bytes;
}

// Ten peers that never join and never read, sending pings as fast as they
// can, and seven joined players who never read flooding the chat with lines
// to themselves: each is closed at the bound on what may wait for it, with
// one warning, and what the server holds meanwhile stays within what those
// queues may hold; a joined player who reads hears his own lines throughout.
// Each flood ends in a pong, so that on a slow machine the keep-alive does
// not drop a flooder before the bound does.
TEST(ServerTrustEndToEndTest, FloodersThatNeverReadAreEachClosedAtTheBoundAndTheServerStaysWithinIt) {
    struct Case {
        const char* name;
        std::size_t flooders;
        bool joined;
    };
    const Case cases[] = {{"pings from strangers", 10, false}, {"chat from players", 7, true}};
    // The sanitizer's quarantine would keep every freed buffer resident.
    const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
    const std::string options =
        std::string(sanitizerOptions == nullptr ? "" : sanitizerOptions) + ":quarantine_size_mb=0";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LobbyServer game(TWO_HUMANS, {"--loopback-only"}, {{"ASAN_OPTIONS", options}});
        ASSERT_TRUE(game.isOpen()) << game.server.readLog();
        LobbyClient& falcon = game.join("Falcon");
        const pid_t server = game.server.getProcess().getPid();
        std::size_t idle = 0;
        for (auto until = std::chrono::steady_clock::now() + 1s; std::chrono::steady_clock::now() < until;
             std::this_thread::sleep_for(20ms)) {
            idle = std::max(idle, readResidentBytes(server));
        }
        const std::size_t warnings = game.server.countInLog(WARNING);

        std::atomic<bool> flooding{true};
        std::atomic<std::size_t> peak{0};
        std::thread sampler([&] {
            while (flooding) {
                peak = std::max(peak.load(), readResidentBytes(server));
                std::this_thread::sleep_for(20ms);
            }
        });
        std::atomic<std::size_t> marksHeard{0};
        std::atomic<bool> markMissed{false};
        std::thread reader([&] {
            for (std::size_t number = 0; flooding && !markMissed; ++number) {
                const std::string mark = "mark " + std::to_string(number);
                falcon.send(CHAT, chat(0xFF, mark));
                bool heard = false;
                for (auto patience = std::chrono::steady_clock::now() + 30s;
                     !heard && !falcon.isClosed() && std::chrono::steady_clock::now() < patience;) {
                    std::optional<Frame> frame = falcon.receive(100ms);
                    heard =
                        frame && frame->type == CHAT && frame->payload.find(text(mark)) != std::string::npos;
                }
                markMissed = !heard;
                marksHeard += heard ? 1 : 0;
            }
        });
        std::vector<std::unique_ptr<Flooder>> flooders;
        const std::string pings = repeated(frameOf(5, ""), 16383) + frameOf(6, "");
        for (std::size_t index = 0; index < c.flooders; ++index) {
            auto peer = std::make_unique<LobbyClient>(game.server.getPort());
            std::string flood = pings;
            if (c.joined) {
                // Lines to himself: each comes back to him twice, and nobody else hears them.
                std::vector<Frame> joined =
                    peer->join("Flooder " + std::string(1, static_cast<char>('A' + index)));
                ASSERT_FALSE(joined.empty());
                const int id = static_cast<unsigned char>(joined.front().payload.at(0));
                flood = repeated(frameOf(CHAT, chat(id, std::string(1000, 'f'))), 64) + frameOf(6, "");
            }
            flooders.push_back(std::make_unique<Flooder>(std::move(peer), flood));
        }
        std::size_t closed = 0;
        for (auto& flooder : flooders) {
            closed += flooder->wasClosed() ? 1 : 0;
        }
        // The reader goes on a little while the last ones are let go.
        std::this_thread::sleep_for(1s);
        flooding = false;
        sampler.join();
        reader.join();

        EXPECT_EQ(closed, c.flooders);
        EXPECT_EQ(game.server.countInLog(WARNING + "Connection "), c.flooders) << game.server.readLog();
        EXPECT_EQ(game.server.countInLog(WARNING), warnings + c.flooders) << game.server.readLog();
        constexpr std::size_t SLACK = 32 * 1024 * 1024;
        EXPECT_LE(peak.load(), idle + 10 * nuvra::network::TCPCommunicator::MAXIMUM_UNSENT_BYTES + SLACK)
            << "grew from " << idle << " to " << peak.load() << " bytes";
        EXPECT_FALSE(markMissed);
        EXPECT_GT(marksHeard.load(), 0u);
        EXPECT_FALSE(falcon.isClosed());
    }
}

}  // namespace
}  // namespace veltrane::test
