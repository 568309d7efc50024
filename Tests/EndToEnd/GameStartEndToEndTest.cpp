/*
 * Drives lobby clients through readying, countdown, game start, chat and late joining, and checks
 * the exact frames and log lines that result. A step sends a message, then the clients concerned
 * read the answer, often through expectTypes, which compares the frame types in order and hands
 * the frames back for payload checks. Frames queue up per client, so one left unread by a step
 * would surface in a later check and fail it. The order of sends and reads therefore matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LobbyServer.h"

namespace veltrane::test {
namespace {

using namespace std::chrono_literals;

using Types = std::vector<std::uint16_t>;

// What the clients of a lobby receive once a new world has been created.
const Types NEW_WORLD = {GAME_STARTING, SEED, PLAYERS, TERRITORIES, AUTHENTICATED};
const Types READY_ANSWER = {PLAYERS, READY_CHANGED};
// A small world of the custom rule set, quick to generate.
const std::string SMALL_WORLD = "wRuleSet = 3\nwSize = 0\n";

// The frames the client receives next must be of these types, in order.
std::vector<Frame> expectTypes(LobbyClient& client, const Types& types) {
    std::vector<Frame> frames = client.receiveCount(types.size());
    EXPECT_EQ(typesOf(frames), types);
    // A mismatch above does not end the test, so too few frames may have come. Padding with empty
    // ones keeps a caller's index such as frames[2] in range.
    frames.resize(types.size());
    return frames;
}

std::vector<bool> readyFlags(const Frame& players) {
    std::vector<bool> flags;
    for (const PlayerRecord& player : readPlayers(players.payload)) {
        flags.push_back(player.ready);
    }
    return flags;
}

TEST(GameStartEndToEndTest, TheCountdownStopsWhenTheLobbyChangesAndOtherwiseStartsTheGame) {
    LobbyServer game(SMALL_WORLD);
    ASSERT_TRUE(game.isOpen()) << game.server.readLog();
    LobbyClient& falcon = game.join("Falcon");
    LobbyClient& raven = game.join("Raven");
    falcon.send(READY);
    expectTypes(falcon, READY_ANSWER);
    expectTypes(raven, READY_ANSWER);
    raven.send(READY);
    for (LobbyClient* client : {&falcon, &raven}) {
        std::vector<Frame> frames = expectTypes(*client, {PLAYERS, READY_CHANGED, INFO_TEXT});
        EXPECT_EQ(frames[2].payload, text("lCountdown5"));
    }

    // A newcomer in a playing slot stops it, and everybody is unready again.
    LobbyClient heron(game.server.getPort());
    std::vector<Frame> answers = heron.join("Heron");
    ASSERT_GE(answers.size(), 2u);
    EXPECT_EQ(answers[0].payload, text("lCountdownStopped"));
    EXPECT_EQ(answers[1].type, PLAYER_ID);
    for (LobbyClient* client : {&falcon, &raven}) {
        std::vector<Frame> frames =
            expectTypes(*client, {INFO_TEXT, INFO_TEXT, PLAYER_ACCOUNTS, PLAYERS, SLOTS, REFRESH});
        EXPECT_EQ(frames[0].payload, text("lCountdownStopped"));
        EXPECT_EQ(frames[1].payload, text("lPlayerJoining") + text("Heron"));
        EXPECT_EQ(readyFlags(frames[3]), (std::vector<bool>{false, false, false, false}));
    }
    // Not one more announcement, nor the world.
    EXPECT_FALSE(falcon.receive(3s));
    EXPECT_FALSE(raven.receive(0ms));
    EXPECT_FALSE(heron.receive(0ms));

    // Taking back one's readiness stops it too, but nobody else's.
    for (LobbyClient* client : {&falcon, &raven, &heron}) {
        client->send(READY);
    }
    for (LobbyClient* client : {&falcon, &raven, &heron}) {
        // The answers to the Readys come before the count, so each client reads past them to the
        // first text.
        std::vector<Frame> frames = client->receiveThrough(INFO_TEXT);
        EXPECT_EQ(frames.back().payload, text("lCountdown5"));
    }
    // READY toggles: sent by a player who is already ready, it takes his readiness back. Index 1
    // turns false while the other three flags stay true, so one more Ready from Raven is enough to
    // count down again.
    raven.send(READY);
    for (LobbyClient* client : {&falcon, &raven, &heron}) {
        std::vector<Frame> frames = expectTypes(*client, {PLAYERS, READY_CHANGED, INFO_TEXT});
        EXPECT_EQ(readyFlags(frames[0]), (std::vector<bool>{true, false, true, true}));
        EXPECT_EQ(frames[2].payload, text("lCountdownStopped"));
    }

    raven.send(READY);
    for (LobbyClient* client : {&falcon, &raven, &heron}) {
        std::vector<Frame> frames = expectTypes(
            *client, {PLAYERS, READY_CHANGED, INFO_TEXT, INFO_TEXT, INFO_TEXT, INFO_TEXT, INFO_TEXT});
        for (int count = 5; count >= 1; --count) {
            // The first two frames answer the Ready, so count 5 is at index 2 and count 1 at index
            // 6.
            EXPECT_EQ(frames[7 - count].payload, text("lCountdown" + std::to_string(count)));
        }
        expectTypes(*client, NEW_WORLD);
    }
    EXPECT_TRUE(game.server.waitForLog("Creating new world...\n"));
    EXPECT_TRUE(game.server.waitForLog("World created and entered.\n"));
}

TEST(GameStartEndToEndTest, AnOfficialGameWaitsForASecondHumanAndItsChatIsLogged) {
    LobbyServer game(SMALL_WORLD, {"--loopback-only", "--official"});
    ASSERT_TRUE(game.isOpen()) << game.server.readLog();
    LobbyClient& falcon = game.join("Falcon");
    falcon.send(READY);
    expectTypes(falcon, READY_ANSWER);
    // The chat's relay comes next: the world did not start in between.
    falcon.send(CHAT, chat(0xFF, "gg"));
    std::vector<Frame> frames = expectTypes(falcon, {CHAT});
    // Sender 0, 0xFF for everybody, the two letters and a closing zero. The client sends the same
    // bytes without the first; the server puts the sender in front.
    EXPECT_EQ(toHex(frames[0].payload), "00 FF 67 67 00");
    EXPECT_TRUE(game.server.waitForLog("Falcon chats to (All): gg\n"));
    EXPECT_EQ(game.server.readLog().find("Creating new world..."), std::string::npos);

    // To one player: he and the sender, nobody else.
    LobbyClient& raven = game.join("Raven");
    LobbyClient& heron = game.join("Heron");
    falcon.send(CHAT, chat(1, "psst"));
    for (LobbyClient* client : {&falcon, &raven}) {
        EXPECT_EQ(expectTypes(*client, {CHAT})[0].payload, bytesOf({0}) + chat(1, "psst"));
    }
    // This line also shows that Heron was not sent the private one. That would be his next frame
    // and a CHAT as well, so the payload, not the type, tells them apart.
    raven.send(CHAT, chat(0xFF, "hi"));
    for (LobbyClient* client : {&falcon, &raven, &heron}) {
        EXPECT_EQ(expectTypes(*client, {CHAT})[0].payload, bytesOf({1}) + chat(0xFF, "hi"));
    }
    EXPECT_TRUE(game.server.waitForLog("Falcon chats to Raven: psst\n"));
}

TEST(GameStartEndToEndTest, AClientJoiningARunningGameWatchesAsASpectator) {
    struct Case {
        const char* name;
        std::string settings;
        bool playersHearSpectators;
    };
    // Each case gets a server of its own, so the second starts from an empty lobby again. The
    // settings differ in wPublicSpectatorChat alone.
    for (const Case& c : {Case{"private spectator chat", SMALL_WORLD, false},
                          Case{"public spectator chat", SMALL_WORLD + "wPublicSpectatorChat = 1\n", true}}) {
        SCOPED_TRACE(c.name);
        LobbyServer game(c.settings);
        ASSERT_TRUE(game.isOpen()) << game.server.readLog();
        LobbyClient& falcon = game.join("Falcon");
        // A lone human starts at once, without a countdown.
        falcon.send(READY);
        expectTypes(falcon, READY_ANSWER);
        expectTypes(falcon, NEW_WORLD);

        LobbyClient heron(game.server.getPort());
        std::vector<Frame> answers = heron.join("Heron");
        ASSERT_FALSE(answers.empty());
        EXPECT_EQ(toHex(answers.front().payload), "01");
        // The sequence is that of NEW_WORLD except for its end: a latecomer gets AUTHENTICATING
        // where the lobby's clients got AUTHENTICATED.
        std::vector<Frame> world =
            expectTypes(heron, {GAME_STARTING, SEED, PLAYERS, TERRITORIES, AUTHENTICATING});
        std::vector<PlayerRecord> players = readPlayers(world[2].payload);
        ASSERT_EQ(players.size(), 3u);
        EXPECT_EQ(players[1].name, "Heron");
        EXPECT_EQ(players[1].state, 2);
        std::vector<Frame> told = expectTypes(falcon, NEWCOMER);
        EXPECT_EQ(told[0].payload, text("lPlayerJoining") + text("Heron"));

        // His readiness does not count while Falcon plays: the chat's relay is his next message.
        heron.send(READY);
        heron.send(CHAT, chat(0xFF, "hello"));
        std::string relay = bytesOf({1}) + chat(0xFF, "hello");
        EXPECT_EQ(toHex(expectTypes(heron, {CHAT})[0].payload), toHex(relay));
        EXPECT_EQ(toHex(relay), "01 FF 68 65 6C 6C 6F 00");
        falcon.send(CHAT, chat(0xFF, "gg"));
        // Reads up to the first chat, and the checks for exactly one CHAT prove that nothing came
        // before it. With private chat that frame must be Falcon's own "gg" from sender 0; with
        // public chat it is Heron's "hello" from sender 1, and "gg" follows.
        std::vector<Frame> heard = falcon.receiveThrough(CHAT);
        if (c.playersHearSpectators) {
            ASSERT_EQ(typesOf(heard), Types{CHAT});
            EXPECT_EQ(heard[0].payload, relay);
            heard = expectTypes(falcon, {CHAT});
        }
        ASSERT_EQ(typesOf(heard), Types{CHAT});
        EXPECT_EQ(heard[0].payload, bytesOf({0}) + chat(0xFF, "gg"));
    }
}

}  // namespace
}  // namespace veltrane::test
