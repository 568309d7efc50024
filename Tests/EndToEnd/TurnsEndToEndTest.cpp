/*
 * Plays whole games against a running server over several connections and checks the exact order
 * of the frame types that each one receives. expectTypes takes just as many frames as it names, so
 * a test has to account for everything a connection was sent before its next check, and a receive
 * that comes back empty shows that nothing else arrived. startGame carries joined connections from
 * the lobby into a new world. Silence is waited for on one connection and then only polled with 0
 * ms on the next, since the first wait covers both.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LobbyServer.h"
#include "Support/TestLock.h"

namespace veltrane::test {
namespace {

using namespace std::chrono_literals;

using Types = std::vector<std::uint16_t>;

// A small world of the custom rule set, quick to generate.
const std::string SMALL_WORLD = "wRuleSet = 3\nwSize = 0\n";
// Two humans and no computer player, without a turn time limit.
const std::string TWO_HUMANS = SMALL_WORLD + "wSlot1Type = 0\nwTurnTimeLimit = 5\n";
const Types READY_ANSWER = {PLAYERS, READY_CHANGED};
const Types NEW_WORLD = {GAME_STARTING, SEED, PLAYERS, TERRITORIES, AUTHENTICATED};
// Where this follows the two frames of READY_ANSWER, TURN stands at index 3.
const Types TURN_BATCH = {WORLD_UPDATE_BEGIN,  TURN,    PLAYERS,      OPERATIONS,      UNITS, EVENTS,
                          VISIBLE_TERRITORIES, REFRESH, TURN_STARTED, WORLD_UPDATE_END};
const Types LOBBY_AGAIN = {BACK_TO_LOBBY, PLAYERS, SLOTS, REFRESH};
// Sixteen bytes, as a Join carries its session key.
const std::string RAVENS_KEY = "Raven's own key!";

// The frames the client receives next must be of these types, in order.
std::vector<Frame> expectTypes(LobbyClient& client, const Types& types) {
    // Fewer frames come back when the server falls silent. The comparison then fails, and the
    // resize fills up with empty frames so that callers can still index every position they named.
    std::vector<Frame> frames = client.receiveCount(types.size());
    EXPECT_EQ(typesOf(frames), types);
    frames.resize(types.size());
    return frames;
}

Types concatenated(Types first, const Types& second) {
    // The first list came by value, so the shared constants stay as they are.
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::string joinWithKey(const std::string& name, const std::string& key) {
    return joinPayload(name, "", 6, 0, key);
}

// Everybody reports ready in the lobby; each then has the new world.
void startGame(const std::vector<LobbyClient*>& players) {
    // Everybody reports before anybody is read, because the game waits for all of them; reading
    // the first player through to the end at once would block.
    for (LobbyClient* player : players) {
        player->send(READY);
    }
    for (LobbyClient* player : players) {
        std::vector<Frame> frames = player->receiveThrough(AUTHENTICATED, 15s);
        Types types = typesOf(frames);
        // Guards the step back from the end below. In a helper the assertion leaves only this
        // function, so the calling test goes on.
        ASSERT_GE(types.size(), NEW_WORLD.size());
        // Frames about the players' readiness may come first, so only the last five types are
        // compared.
        EXPECT_EQ(Types(types.end() - static_cast<long>(NEW_WORLD.size()), types.end()), NEW_WORLD);
    }
}

TEST(TurnsEndToEndTest, TheTurnEndsWhenAllAreReadyAndASurrenderEndsTheGame) {
    LobbyServer game(TWO_HUMANS);
    ASSERT_TRUE(game.isOpen()) << game.server.readLog();
    LobbyClient& falcon = game.join("Falcon");
    LobbyClient& raven = game.join("Raven");
    startGame({&falcon, &raven});

    // One player alone does not end the turn: both connections get the ready answer and no batch.
    falcon.send(READY);
    expectTypes(falcon, READY_ANSWER);
    expectTypes(raven, READY_ANSWER);
    raven.send(READY);
    for (LobbyClient* client : {&falcon, &raven}) {
        std::vector<Frame> frames = expectTypes(*client, concatenated(READY_ANSWER, TURN_BATCH));
        // The turn number is four bytes with the lowest first, so this is turn 2.
        EXPECT_EQ(toHex(frames[3].payload), "02 00 00 00");
        // No limit: no turn timer; nobody has won: no statistics.
        EXPECT_FALSE(client->receive(300ms));
    }

    raven.send(SURRENDER);
    for (LobbyClient* client : {&falcon, &raven}) {
        std::vector<Frame> frames =
            expectTypes(*client, {INFO_TEXT, WORLD_UPDATE_BEGIN, PLAYERS, UNITS, OPERATIONS, EVENTS,
                                  VISIBLE_TERRITORIES, REFRESH, WORLD_UPDATE_END, STATISTICS, GAME_OVER});
        EXPECT_EQ(frames[0].payload, text("lPlayerSurrendered") + text("Raven"));
        // A frame's length counts its two type bytes. The key has 18 characters and the name 5,
        // each with a closing zero: 19 + 6 + 2 = 27, which is 0x1B.
        EXPECT_EQ(frames[0].payload.size() + 2, 0x1Bu);
        EXPECT_EQ(frames[10].payload, "");
    }
    // A second surrender by the same player goes unanswered, for him and for the other.
    raven.send(SURRENDER);
    EXPECT_FALSE(raven.receive(500ms));
    EXPECT_FALSE(falcon.receive(0ms));

    // The turn after the end takes everybody back to the lobby.
    falcon.send(READY);
    for (LobbyClient* client : {&falcon, &raven}) {
        expectTypes(*client, concatenated(READY_ANSWER, LOBBY_AGAIN));
    }
    // Logged once the lobby state is out, so perhaps after the clients have it.
    EXPECT_EQ(game.server.waitForLogCount("Lobby entered.\n", 2), 2u);
    LobbyClient heron(game.server.getPort());
    EXPECT_EQ(typesOf(heron.join("Heron")), LOBBY_STATE);
    // A newcomer who gets the lobby state and no starting game shows that the old game is really
    // over.
    EXPECT_FALSE(heron.receiveType(GAME_STARTING, 1s));
}

TEST(TurnsEndToEndTest, ALostPlayerIsHeldAndOnlyHisKeyTakesHimBack) {
    LobbyServer game(SMALL_WORLD);
    ASSERT_TRUE(game.isOpen()) << game.server.readLog();
    LobbyClient& falcon = game.join("Falcon");
    // Held by a pointer of its own and joined by hand, since this join has to carry a session key.
    auto raven = std::make_unique<LobbyClient>(game.server.getPort());
    raven->send(JOIN, joinWithKey("Raven", RAVENS_KEY));
    EXPECT_EQ(typesOf(raven->receiveThrough(AUTHENTICATED)), LOBBY_STATE);
    expectTypes(falcon, NEWCOMER);
    startGame({&falcon, raven.get()});

    // The connection drops without a Disconnect, which makes Raven lost rather than gone.
    raven->close();
    std::vector<Frame> left = expectTypes(falcon, {INFO_TEXT});
    EXPECT_EQ(toHex(left[0].payload), toHex(text("lPlayerLeft") + text("Raven")));
    // 11 characters and a zero, 5 and a zero, and the two type bytes: 12 + 6 + 2 = 20, which is
    // 0x14.
    EXPECT_EQ(left[0].payload.size() + 2, 0x14u);
    falcon.send(WORLD_STATE_REQUEST);
    std::vector<Frame> state = falcon.receiveThrough(WORLD_UPDATE_END);
    ASSERT_GE(state.size(), 3u);
    // The batch opens with its begin and the turn, so the players are the third frame.
    std::vector<PlayerRecord> players = readPlayers(state[2].payload);
    // Falcon, the held Raven and the computer player that these settings leave in the game.
    ASSERT_EQ(players.size(), 3u);
    EXPECT_EQ(players[1].name, "Raven");

    LobbyClient impostor(game.server.getPort());
    // Sixteen bytes like the real key, so the refusal rests on the content and not on the length.
    impostor.send(JOIN, joinWithKey("Raven", std::string(16, 'x')));
    std::vector<Frame> refusal = impostor.receiveThrough(DISCONNECT);
    ASSERT_FALSE(refusal.empty());
    EXPECT_EQ(refusal.back().payload, text("lServerInfo") + text("lInvalidName"));
    EXPECT_TRUE(impostor.waitForEnd());

    LobbyClient back(game.server.getPort());
    back.send(JOIN, joinWithKey("Raven", RAVENS_KEY));
    std::vector<Frame> answers = back.receiveThrough(AUTHENTICATED);
    ASSERT_FALSE(answers.empty());
    // The byte equals Raven's index in the list read above: he takes up his old entry instead of a
    // new one.
    EXPECT_EQ(toHex(answers[0].payload), "01");
    EXPECT_EQ(typesOf(answers), LOBBY_STATE);
    // After the lobby state he is sent the running game's world, closed by AUTHENTICATING where a
    // game that starts for all closes with AUTHENTICATED.
    expectTypes(back, {GAME_STARTING, SEED, PLAYERS, TERRITORIES, AUTHENTICATING});
    // Collects what Falcon hears within the time, up to 20 frames; Raven must not have been given
    // up in any of them.
    for (const Frame& frame : falcon.receiveCount(20, 1s)) {
        EXPECT_EQ(frame.payload.find("lPlayerTerminated"), std::string::npos);
    }
}

TEST(TurnsEndToEndTest, TheLastHumanLeavingAGameReturnsToTheLobby) {
    LobbyServer game(SMALL_WORLD);
    ASSERT_TRUE(game.isOpen()) << game.server.readLog();
    LobbyClient& falcon = game.join("Falcon");
    startGame({&falcon});
    // The computer player stays behind, but it does not keep a game going without humans.
    falcon.send(DISCONNECT);
    EXPECT_TRUE(falcon.waitForEnd());
    EXPECT_EQ(game.server.waitForLogCount("Lobby entered.\n", 2), 2u);
    LobbyClient osprey(game.server.getPort());
    EXPECT_EQ(typesOf(osprey.join("Osprey")), LOBBY_STATE);
    EXPECT_FALSE(osprey.receiveType(GAME_STARTING, 1s));
}

TEST(TurnsEndToEndTest, APlayerWhoLeavesARunningGameLeavesItToTheOthers) {
    LobbyServer game(SMALL_WORLD);
    ASSERT_TRUE(game.isOpen()) << game.server.readLog();
    LobbyClient& falcon = game.join("Falcon");
    LobbyClient& raven = game.join("Raven");
    startGame({&falcon, &raven});
    LobbyClient heron(game.server.getPort());
    // Joining a running game ends at AUTHENTICATING, and Heron only watches from then on.
    heron.join("Heron", "", AUTHENTICATING);
    expectTypes(falcon, NEWCOMER);
    expectTypes(raven, NEWCOMER);

    // A Disconnect, unlike a dropped connection, gives the place up at once, and the text sent to
    // the others differs accordingly.
    raven.send(DISCONNECT);
    const Types told = {INFO_TEXT,    PLAYER_ACCOUNTS, WORLD_UPDATE_BEGIN, PLAYERS, CEASED_FIRE,
                        SHARED_RADAR, UNITS,           OPERATIONS,         EVENTS,  VISIBLE_TERRITORIES};
    // Only the spectator sees the statistics of a game that goes on.
    std::vector<Frame> watched =
        expectTypes(heron, concatenated(told, {STATISTICS, REFRESH, WORLD_UPDATE_END}));
    std::vector<Frame> played = expectTypes(falcon, concatenated(told, {REFRESH, WORLD_UPDATE_END}));
    for (const std::vector<Frame>* frames : {&watched, &played}) {
        EXPECT_EQ((*frames)[0].payload, text("lPlayerTerminated") + text("Raven"));
        std::vector<PlayerRecord> players = readPlayers((*frames)[3].payload);
        EXPECT_EQ(players.size(), 3u);
    }
    EXPECT_TRUE(raven.waitForEnd());
    // One player's leaving must not end the turn for the one who remains.
    EXPECT_FALSE(falcon.receive(300ms));
}

TEST(TurnsEndToEndTest, APlayerWithoutLobbyRightsChangesOnlyHisOwnEntry) {
    LobbyServer game(SMALL_WORLD);
    ASSERT_TRUE(game.isOpen()) << game.server.readLog();
    LobbyClient& falcon = game.join("Falcon");
    // Joined by hand, because this connection comes from a second loopback address, and so does
    // not get the rights that Falcon has.
    LobbyClient raven(game.server.getPort(), "127.0.0.2");
    // Kept as the state before his attempts, to compare with what Heron is sent afterwards.
    std::vector<Frame> lobby = raven.join("Raven");
    ASSERT_EQ(typesOf(lobby), LOBBY_STATE);
    expectTypes(falcon, NEWCOMER);

    raven.send(SETTINGS, bytesOf({1, 2, 0, 1, 3, 2, 3, 0, 5, 3}));
    raven.send(RULE_SET, bytesOf({2}));
    raven.send(SERVER_NAME, text("Mine"));
    raven.send(SLOTS, bytesOf({1, 0}));
    // Nor is there a game to surrender yet.
    raven.send(SURRENDER);
    // Falcon's entry is not his to change.
    raven.send(PLAYERS, bytesOf({0, 0}) + text("Falcon") + bytesOf({3, 2, 2, 5, 0, 0, 0}));
    // Six messages in a row, and not one is answered or passed on.
    EXPECT_FALSE(raven.receive(500ms));
    EXPECT_FALSE(falcon.receive(0ms));
    LobbyClient heron(game.server.getPort());
    std::vector<Frame> unchanged = heron.join("Heron");
    ASSERT_EQ(typesOf(unchanged), LOBBY_STATE);
    // Both states have the same order of types, so an index names the same frame in each. Equal
    // bytes mean that the attempts left no trace there.
    for (std::size_t index : {3u, 5u, 6u, 8u}) {
        EXPECT_EQ(toHex(unchanged[index].payload), toHex(lobby[index].payload)) << unchanged[index].type;
    }
    expectTypes(falcon, NEWCOMER);
    expectTypes(raven, NEWCOMER);

    // His own entry: the team is his to choose, the type is not.
    raven.send(PLAYERS, bytesOf({1, 2}) + text("Raven") + bytesOf({4, 6, 0, 0, 0, 0, 0}));
    for (LobbyClient* client : {&falcon, &raven, &heron}) {
        std::vector<Frame> frames = expectTypes(*client, {PLAYERS, PLAYER_ACCOUNTS, REFRESH});
        std::vector<PlayerRecord> players = readPlayers(frames[0].payload);
        ASSERT_GE(players.size(), 2u);
        EXPECT_EQ(players[1].name, "Raven");
        EXPECT_EQ(players[1].team, 4);
        EXPECT_EQ(players[1].type, 2);
        EXPECT_EQ(players[0].type, 0);
    }
}

TEST(TurnsEndToEndTest, SettingsAreClassifiedIntoTheirRuleSetAndKept) {
    // Declared first and so released last, after the server and its connections have gone.
    TestLock lock("VeltraneProcessControl");
    LobbyServer game(SMALL_WORLD, {"--loopback-only", "--no-dedicated"});
    ASSERT_TRUE(game.isOpen()) << game.server.readLog();
    LobbyClient& falcon = game.join("Falcon");
    LobbyClient& raven = game.join("Raven");

    struct Case {
        std::string settings;
        int ruleSet;
    };
    // The first two payloads match the rule sets 1 and 2. The third mixes values of both and has a
    // third byte of its own, so it falls to 3, the custom set. It has to stay last, because the
    // settings file is checked for that number at the end.
    for (const Case& c :
         {Case{bytesOf({1, 3, 0, 1, 3, 2, 3, 0, 5, 1}), 1}, Case{bytesOf({1, 2, 0, 1, 3, 2, 3, 0, 5, 3}), 2},
          Case{bytesOf({1, 3, 1, 1, 3, 2, 3, 0, 5, 3}), 3}}) {
        SCOPED_TRACE(c.ruleSet);
        falcon.send(SETTINGS, c.settings);
        for (LobbyClient* client : {&falcon, &raven}) {
            std::vector<Frame> frames =
                expectTypes(*client, {RULE_SET, SETTINGS, PLAYERS, REFRESH, INFO_TEXT});
            EXPECT_EQ(frames[0].payload, bytesOf({c.ruleSet}));
            EXPECT_EQ(toHex(frames[1].payload), toHex(c.settings));
            EXPECT_EQ(frames[4].payload, text("lChangedRules") + text("Falcon"));
        }
        // Sending the settings already in force changes nothing and so announces nothing. A stray
        // frame to Raven would show up in his next expected list.
        falcon.send(SETTINGS, c.settings);
        EXPECT_FALSE(falcon.receive(300ms));
    }

    // The host's leaving ends a hosting server; the rules stay for the next.
    falcon.send(DISCONNECT);
    // The settings are read only after the process has ended, when it can no longer be writing
    // them.
    EXPECT_TRUE(game.server.wait().has_value());
    EXPECT_NE(game.server.readSettings().find("wRuleSet = 3\n"), std::string::npos);
}

TEST(TurnsEndToEndTest, TheServerNameIsCheckedAndThePasswordShownOnlyToAdministrators) {
    LobbyServer game(SMALL_WORLD);
    ASSERT_TRUE(game.isOpen()) << game.server.readLog();
    LobbyClient& falcon = game.join("Falcon");
    LobbyClient raven(game.server.getPort(), "127.0.0.2");
    ASSERT_EQ(typesOf(raven.join("Raven")), LOBBY_STATE);
    expectTypes(falcon, NEWCOMER);
    LobbyClient stranger(game.server.getPort());

    struct Case {
        std::string sent;
        std::string shown;
    };
    // 11 characters, a zero and two type bytes make 14, or 0E. The second name is refused and the
    // default of 13 characters is shown instead: 13 + 1 + 2 = 16, or 10.
    for (const Case& c : {Case{"Lan Party 2", "0E 00 20 00 4C 61 6E 20 50 61 72 74 79 20 32 00"},
                          Case{" bad!", "10 00 20 00 56 65 6C 74 72 61 6E 65 20 47 61 6D 65 00"}}) {
        SCOPED_TRACE(c.sent);
        falcon.send(SERVER_NAME, text(c.sent));
        for (LobbyClient* client : {&falcon, &raven}) {
            std::vector<Frame> frames = expectTypes(*client, {SERVER_NAME});
            // Puts the length and the type back in front of the payload, to compare the frame as
            // it travels.
            EXPECT_EQ(toHex(u16(static_cast<std::uint16_t>(frames[0].payload.size() + 2)) + u16(SERVER_NAME) +
                            frames[0].payload),
                      c.shown);
        }
    }
    // Still the default name.
    falcon.send(SERVER_NAME, text("!!"));
    EXPECT_FALSE(falcon.receive(300ms));

    falcon.send(SERVER_PASSWORD, text("pw"));
    EXPECT_EQ(toHex(expectTypes(falcon, {SERVER_PASSWORD})[0].payload), "70 77 00");
    // Raven is told that the password was set, but gets an empty text: the closing zero alone.
    EXPECT_EQ(toHex(expectTypes(raven, {SERVER_PASSWORD})[0].payload), "00");
    // A connection that never joined hears nothing of the lobby.
    EXPECT_FALSE(stranger.receive(300ms));
}

TEST(TurnsEndToEndTest, AConnectionThatNeverJoinedCannotAskForTheWorldOrMakePeace) {
    LobbyServer game(SMALL_WORLD + "wDynamicAlliances = 1\n");
    ASSERT_TRUE(game.isOpen()) << game.server.readLog();
    LobbyClient& falcon = game.join("Falcon");
    startGame({&falcon});
    LobbyClient stranger(game.server.getPort());
    // Both requests come from a connection that has sent no Join, while a game is running that
    // they could act on.
    stranger.send(WORLD_STATE_REQUEST);
    stranger.send(CEASED_FIRE, bytesOf({1}));
    EXPECT_FALSE(stranger.receive(500ms));
    EXPECT_FALSE(falcon.receive(0ms));

    // A player may: his batch and the others' empty one.
    falcon.send(WORLD_STATE_REQUEST);
    std::vector<Frame> frames = falcon.receiveThrough(WORLD_UPDATE_END);
    // A turn timer is among the types because these settings, unlike TWO_HUMANS, do not switch the
    // time limit off.
    EXPECT_EQ(typesOf(frames), (Types{WORLD_UPDATE_BEGIN, TURN, PLAYERS, TURN_TIMER, CEASED_FIRE,
                                      SHARED_RADAR, ALLIES, OPERATIONS, UNITS, EVENTS, VISIBLE_TERRITORIES,
                                      REFRESH, TURN_STARTED, WORLD_UPDATE_END}));
    // Nor does he hear the others' batch.
    EXPECT_FALSE(stranger.receive(500ms));
}

}  // namespace
}  // namespace veltrane::test
