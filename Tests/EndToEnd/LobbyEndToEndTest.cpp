#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LobbyServer.h"
#include "Support/TestLock.h"

namespace veltrane::test {
namespace {

// Elsewhere the master server first verifies the newcomer's account.
const std::vector<std::uint16_t> DEDICATED_LOBBY_STATE = {
    PLAYER_ID, PLAYER_ACCOUNTS, PLAYER_ACCOUNTS, SERVER_NAME, SERVER_PASSWORD, RULE_SET,
    SETTINGS,  PLAYERS,         SLOTS,           SLOTS,       AUTHENTICATING};
std::string refusal(const std::string& reason) { return text("lServerInfo") + text(reason); }

std::optional<Frame> findType(const std::vector<Frame>& frames, std::uint16_t type) {
    for (const Frame& frame : frames) {
        if (frame.type == type) {
            return frame;
        }
    }
    return std::nullopt;
}

// A line the server may write after the answer the client has waited for is
// waited for in turn; one it must not write is looked for as the log stands.
void expectLoggedOrNot(const ServerUnderTest& server, const std::string& line, bool logged) {
    if (logged) {
        EXPECT_TRUE(server.waitForLog(line)) << line;
    } else {
        EXPECT_EQ(server.readLog().find(line), std::string::npos) << line;
    }
}

// The text of a language key in the server's own language file.
std::string languageText(const ServerUnderTest& server, const std::string& key) {
    std::string file = server.getTree().readFile("Data/Languages/English.lng");
    std::size_t start = file.find("\n" + key + " = ");
    if (start == std::string::npos) {
        return "";
    }
    start += key.size() + 4;
    return file.substr(start, file.find('\n', start) - start);
}

TEST(LobbyEndToEndTest, AJoinerAfterARefusalGetsTheFreedIdAndTheWholeLobby) {
    LobbyServer lobby;
    ASSERT_TRUE(lobby.isOpen()) << lobby.server.readLog();
    LobbyClient refused(lobby.server.getPort());
    std::vector<Frame> answers = refused.join("Heron7", "", DISCONNECT);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].payload, refusal("lInvalidName"));
    EXPECT_TRUE(refused.waitForEnd());

    LobbyClient falcon(lobby.server.getPort());
    answers = falcon.join("Falcon");
    ASSERT_EQ(typesOf(answers), LOBBY_STATE);
    EXPECT_EQ(toHex(answers[0].payload), "00");
    EXPECT_EQ(answers[3].payload, text("Veltrane Game"));
    EXPECT_EQ(answers[4].payload, text(""));
    EXPECT_EQ(toHex(answers[5].payload), "00");
    std::vector<PlayerRecord> players = readPlayers(answers[7].payload);
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0].id, 0);
    EXPECT_EQ(players[0].slot, 0);
    EXPECT_EQ(players[0].name, "Falcon");
    EXPECT_EQ(players[0].type, 0);
    EXPECT_EQ(players[0].empire, 6);
    EXPECT_EQ(players[1].id, 7);
    EXPECT_EQ(players[1].slot, 1);
    EXPECT_EQ(players[1].type, 1);
    EXPECT_EQ(answers[8].payload.size(), 16u);
    EXPECT_EQ(toHex(answers[9].payload), "00 00");

    std::string log = lobby.server.readLog();
    EXPECT_NE(log.find("New player (127.0.0.1:"), std::string::npos) << log;
    EXPECT_NE(log.find("Player renamed to Falcon.\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Falcon is an administrator.\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Player renamed to Heron7."), std::string::npos) << log;
}

TEST(LobbyEndToEndTest, ANameMustBeALetterAndUpToFifteenLettersOrBlanks) {
    struct Case {
        std::string name;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"", false},
        {" Heron", false},
        {"Heron7", false},
        {"Hawk-Eye", false},
        {"Kestrelkestrelkes", false},
        {"Q", true},
        {"Snow Owl", true},
        {"Owl ", true},
        {"Kestrelkestrelke", true},
    };
    LobbyServer lobby;
    ASSERT_TRUE(lobby.isOpen()) << lobby.server.readLog();
    std::vector<std::unique_ptr<LobbyClient>> clients;
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.name + "\"");
        clients.push_back(std::make_unique<LobbyClient>(lobby.server.getPort()));
        std::vector<Frame> answers =
            clients.back()->join(c.name, "", c.accepted ? AUTHENTICATED : DISCONNECT);
        ASSERT_FALSE(answers.empty());
        if (c.accepted) {
            EXPECT_EQ(answers.front().type, PLAYER_ID);
            EXPECT_EQ(answers.back().type, AUTHENTICATED);
        } else {
            ASSERT_EQ(answers.size(), 1u);
            EXPECT_EQ(answers[0].type, DISCONNECT);
            EXPECT_EQ(answers[0].payload, refusal("lInvalidName"));
            EXPECT_TRUE(clients.back()->waitForEnd());
        }
    }
    std::string invalidName = languageText(lobby.server, "lInvalidName");
    ASSERT_FALSE(invalidName.empty());
    EXPECT_TRUE(lobby.server.waitForLog("] " + invalidName + "\n"));
}

TEST(LobbyEndToEndTest, AConnectionWithoutAFreePlayerIdIsRefusedAsAFullServer) {
    LobbyServer lobby;
    ASSERT_TRUE(lobby.isOpen()) << lobby.server.readLog();
    // Seven humans and the computer player (id 7) fill the eight slots.
    for (const char* name : {"Ann", "Bob", "Cid", "Dan", "Eve", "Fay", "Gil"}) {
        lobby.join(name);
    }
    // Connection 8 can never be a player; connection 7 finds its id taken.
    LobbyClient seventh(lobby.server.getPort());
    LobbyClient eighth(lobby.server.getPort());
    for (LobbyClient* client : {&eighth, &seventh}) {
        std::vector<Frame> answers = client->join("Hal", "", DISCONNECT);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].payload, refusal("lServerFull"));
        EXPECT_TRUE(client->waitForEnd());
    }
    std::string serverFull = languageText(lobby.server, "lServerFull");
    ASSERT_FALSE(serverFull.empty());
    EXPECT_TRUE(lobby.server.waitForLog("] " + serverFull + "\n"));
}

TEST(LobbyEndToEndTest, APlayerWhoLeavesTheLobbyIsRemovedAtOnce) {
    LobbyServer lobby;
    ASSERT_TRUE(lobby.isOpen()) << lobby.server.readLog();
    LobbyClient& falcon = lobby.join("Falcon");
    LobbyClient& raven = lobby.join("Raven");
    LobbyClient& heron = lobby.join("Heron");

    raven.send(DISCONNECT);
    EXPECT_TRUE(raven.waitForEnd());
    for (LobbyClient* client : {&falcon, &heron}) {
        std::vector<Frame> frames = client->receiveCount(6);
        ASSERT_EQ(typesOf(frames), (std::vector<std::uint16_t>{INFO_TEXT, PLAYER_ACCOUNTS, WORLD_UPDATE_BEGIN,
                                                               PLAYERS, REFRESH, WORLD_UPDATE_END}));
        EXPECT_EQ(frames[0].payload, text("lPlayerTerminated") + text("Raven"));
        std::vector<PlayerRecord> players = readPlayers(frames[3].payload);
        ASSERT_EQ(players.size(), 3u);
        // Those who stay are still plain lobby players.
        for (const PlayerRecord& player : players) {
            EXPECT_NE(player.name, "Raven");
            EXPECT_EQ(player.state, 0) << player.name;
        }
    }
    std::string terminated = languageText(lobby.server, "lPlayerTerminated");
    ASSERT_NE(terminated.find("%1%"), std::string::npos);
    terminated.replace(terminated.find("%1%"), 3, "Raven");
    EXPECT_TRUE(lobby.server.waitForLog("] " + terminated + "\n"));

    LobbyClient osprey(lobby.server.getPort());
    std::vector<Frame> answers = osprey.join("Osprey");
    ASSERT_EQ(typesOf(answers), LOBBY_STATE);
    EXPECT_EQ(toHex(answers[0].payload), "01");
    EXPECT_EQ(toHex(answers[9].payload), "02 00");
    for (LobbyClient* client : {&falcon, &heron}) {
        std::vector<Frame> frames = client->receiveCount(NEWCOMER.size());
        ASSERT_EQ(typesOf(frames), NEWCOMER);
        EXPECT_EQ(frames[0].payload, text("lPlayerJoining") + text("Osprey"));
        EXPECT_EQ(toHex(frames[3].payload), "02 00");
    }
}

TEST(LobbyEndToEndTest, ANameThatAConnectedPlayerHoldsIsRefused) {
    LobbyServer lobby;
    ASSERT_TRUE(lobby.isOpen()) << lobby.server.readLog();
    LobbyClient& falcon = lobby.join("Falcon");
    LobbyClient& raven = lobby.join("Raven");

    LobbyClient impostor(lobby.server.getPort(), "127.0.0.2");
    impostor.send(JOIN, joinPayload("Falcon", "", 3, 4));
    std::vector<Frame> answers = impostor.receiveThrough(DISCONNECT);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].payload, refusal("lInvalidName"));
    EXPECT_TRUE(impostor.waitForEnd());

    // The next broadcast shows Falcon as he was, and he was told nothing new.
    raven.send(READY);
    std::vector<Frame> frames = falcon.receiveThrough(READY_CHANGED);
    ASSERT_EQ(typesOf(frames), (std::vector<std::uint16_t>{PLAYERS, READY_CHANGED}));
    std::vector<PlayerRecord> players = readPlayers(frames[0].payload);
    ASSERT_EQ(players.size(), 3u);
    EXPECT_EQ(players[0].name, "Falcon");
    EXPECT_EQ(players[0].slot, 0);
    EXPECT_EQ(players[0].empire, 6);
    EXPECT_EQ(players[0].handicap, 0);
    EXPECT_EQ(players[0].type, 0);
}

TEST(LobbyEndToEndTest, AClientThatJoinsTwiceIsRefusedAndLeavesNoPlayerBehind) {
    LobbyServer lobby;
    ASSERT_TRUE(lobby.isOpen()) << lobby.server.readLog();
    LobbyClient& falcon = lobby.join("Falcon");
    LobbyClient& raven = lobby.join("Raven");

    std::vector<Frame> answers = raven.join("Rook", "", DISCONNECT);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].payload, refusal("lServerFull"));
    EXPECT_TRUE(raven.waitForEnd());
    std::vector<Frame> frames = falcon.receiveThrough(WORLD_UPDATE_END);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0].payload, text("lPlayerTerminated") + text("Raven"));
    std::optional<Frame> players = findType(frames, PLAYERS);
    ASSERT_TRUE(players);
    EXPECT_EQ(readPlayers(players->payload).size(), 2u);
}

// The password is asked of everybody but the machine's own host on a server
// that a client started for itself, and only administrators are told it.
TEST(LobbyEndToEndTest, ThePasswordAndTheAdministratorDependOnTheKindOfServer) {
    struct Join {
        std::string source;
        std::string password;
        std::string name;
        // Empty when accepted.
        std::string refusedWith;
        bool administrator;
    };
    struct Case {
        const char* kind;
        std::vector<std::string> arguments;
        const char* lock;
        std::vector<Join> joins;
    };
    const std::vector<Case> cases = {
        {"dedicated",
         {},
         "master-port",
         {{"127.0.0.1", "", "Falcon", "lIncorrectPassword", false},
          {"127.0.0.1", "wrong", "Falcon", "lIncorrectPassword", false},
          {"127.0.0.1", "secret", "Falcon", "", false}}},
        {"hosting",
         {"--no-dedicated", "--loopback-only"},
         "VeltraneProcessControl",
         {{"127.0.0.1", "", "Falcon", "", true}}},
        {"loopback only",
         {"--loopback-only"},
         nullptr,
         {{"127.0.0.1", "", "Falcon", "", true},
          {"127.0.0.2", "", "Raven", "lIncorrectPassword", false},
          {"127.0.0.2", "secret", "Raven", "", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::optional<TestLock> lock;
        if (c.lock != nullptr) {
            lock.emplace(c.lock);
        }
        ServerUnderTest server(c.arguments, "gServerPassword = secret\n");
        ASSERT_TRUE(server.waitForLog("Lobby entered.\n")) << server.readLog();
        bool loopbackOnly = !c.arguments.empty();
        std::vector<std::unique_ptr<LobbyClient>> clients;
        for (const Join& join : c.joins) {
            SCOPED_TRACE(join.source + " \"" + join.password + "\"");
            clients.push_back(std::make_unique<LobbyClient>(server.getPort(), join.source));
            std::vector<Frame> answers = clients.back()->join(join.name, join.password,
                                                              !join.refusedWith.empty() ? DISCONNECT
                                                              : loopbackOnly            ? AUTHENTICATED
                                                                                        : AUTHENTICATING);
            ASSERT_FALSE(answers.empty());
            if (!join.refusedWith.empty()) {
                ASSERT_EQ(answers.size(), 1u);
                EXPECT_EQ(answers[0].payload, refusal(join.refusedWith));
                EXPECT_TRUE(clients.back()->waitForEnd());
                continue;
            }
            EXPECT_EQ(typesOf(answers), loopbackOnly ? LOBBY_STATE : DEDICATED_LOBBY_STATE);
            std::optional<Frame> password = findType(answers, SERVER_PASSWORD);
            ASSERT_TRUE(password);
            EXPECT_EQ(password->payload, text(join.administrator ? "secret" : ""));
            std::optional<Frame> players = findType(answers, PLAYERS);
            ASSERT_TRUE(players);
            std::vector<PlayerRecord> records = readPlayers(players->payload);
            auto joined = std::find_if(records.begin(), records.end(), [&join](const PlayerRecord& record) {
                return record.name == join.name;
            });
            ASSERT_NE(joined, records.end());
            EXPECT_EQ(joined->type, join.administrator ? 0 : 2);
            expectLoggedOrNot(server, join.name + " is an administrator.\n", join.administrator);
        }
        std::string incorrect = languageText(server, "lIncorrectPassword");
        EXPECT_FALSE(incorrect.empty());
        bool refusedAny = false;
        for (const Join& join : c.joins) {
            refusedAny = refusedAny || !join.refusedWith.empty();
        }
        expectLoggedOrNot(server, "] " + incorrect + "\n", refusedAny);
    }
}

}  // namespace
}  // namespace veltrane::test
