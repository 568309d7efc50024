#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LobbyServer.h"
#include "ServerUnderTest.h"
#include "StalledPlayer.h"
#include "Support/TestLock.h"
#include "Support/TextLines.h"

namespace veltrane::test {
namespace {

using namespace std::chrono_literals;

// A line of the "help" list: the descriptions start after 39 characters.
std::string helpLine(const std::string& option, const std::string& description) {
    return "  --" + option + std::string(35 - option.size(), ' ') + description + "\n";
}

// The settings file a run that changed nothing leaves behind, in key order.
std::string defaultSettings(const std::string& turnTimeLimit = "3") {
    return "gLanguage = English\n"
           "gServerName = Veltrane Game\n"
           "gServerPassword = \n"
           "gServerPort = 5121\n"
           "wCivilization = 1\n"
           "wClimate = 3\n"
           "wDynamicAlliances = 0\n"
           "wInvasionForce = 1\n"
           "wLakeDensity = 3\n"
           "wMaxTurns = 2\n"
           "wMountainDensity = 3\n"
           "wPublicSpectatorChat = 0\n"
           "wRuleSet = 0\n"
           "wSize = 5\n"
           "wSlot0Type = 0\n"
           "wSlot1Type = 1\n"
           "wSlot2Type = 0\n"
           "wSlot3Type = 0\n"
           "wSlot4Type = 0\n"
           "wSlot5Type = 0\n"
           "wSlot6Type = 2\n"
           "wSlot7Type = 2\n"
           "wTurnTimeLimit = " +
           turnTimeLimit + "\n";
}

TEST(ServerProgramTest, HelpListsTheServerOptionsWithoutRunAndWithoutALog) {
    InstallationTree tree;
    std::unique_ptr<ChildProcess> server = tree.start("VeltraneServer", {"--help"});
    ASSERT_EQ(server->wait(), 0);
    EXPECT_FALSE(tree.exists("Logs/VeltraneServer.log"));
    std::string log = server->getStandardOutput();
    EXPECT_NE(log.find("Veltrane Server 1.2.2 (Linux-x86_64)"), std::string::npos) << log;
    for (const std::string& line :
         {helpLine("loopback-only", "Listen only on the loopback device (127.0.0.1)."),
          helpLine("max-instances=MAX_INSTANCES",
                   "Dynamically spawn instances up to given number (highest supported is 32)."),
          helpLine("no-dedicated", "Terminate once the host has left."),
          helpLine("official", "Enables additional logging."), helpLine("port=PORT", "Port to listen on."),
          helpLine("ranked", "Enables official statistics sending."),
          helpLine("run", "Safety flag required for execution."),
          helpLine("help", "Display help and exit.")}) {
        EXPECT_NE(log.find("] " + line), std::string::npos) << line << log;
    }
    EXPECT_EQ(log.find("Initializing"), std::string::npos) << log;
}

TEST(ServerProgramTest, WithoutRunItWarnsAboutUnknownOptionsAndQuits) {
    InstallationTree tree;
    std::unique_ptr<ChildProcess> server = tree.start("VeltraneServer", {"--nope"});
    ASSERT_EQ(server->wait(), 0);
    std::string log = tree.readFile("Logs/VeltraneServer.log");
    EXPECT_NE((server->getStandardOutput() + server->getStandardError())
                  .find("void nuvra::system::ArgumentManager::set(): Warning: Unknown option \"nope\"."),
              std::string::npos);
    EXPECT_NE(log.find("No \"--run\" argument given.\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Initializing config..."), std::string::npos) << log;
    EXPECT_FALSE(tree.exists("Config/VeltraneServer.cfg"));
}

// A hosting server that nobody joins ends by itself and keeps its settings.
TEST(ServerProgramTest, AHostingServerThatNobodyJoinsWritesItsSettings) {
    struct Case {
        const char* name;
        std::string settings;
        std::vector<std::string> warnings;
        std::string written;
    };
    const std::vector<Case> cases = {
        {"fresh", "", {}, defaultSettings()},
        {"rejected values",
         "wDynamicAlliances = 2\nwSlot3Type = x\nwTurnTimeLimit = 4\n",
         {"wDynamicAlliances \"2\" is invalid.", "wSlot3Type \"x\" is invalid."},
         defaultSettings("4")},
    };
    // A hosting server takes the process registry's one server slot.
    TestLock lock("VeltraneProcessControl");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto launched = std::chrono::steady_clock::now();
        ServerUnderTest server({"--no-dedicated", "--loopback-only"}, c.settings);
        ASSERT_TRUE(server.waitForLog("Lobby entered.\n"));
        ASSERT_EQ(server.wait(), 0) << server.readLog();
        // The host had five seconds from the server's start to connect; a
        // slow start-up counts against them.
        EXPECT_GE(std::chrono::steady_clock::now() - launched, 5s);
        std::string log = server.readLog();
        for (const std::string& warning : c.warnings) {
            EXPECT_NE(log.find(": Warning: " + warning), std::string::npos) << warning << log;
        }
        EXPECT_EQ(server.readSettings(), c.written);
        EXPECT_NE(log.find("Quit.\n"), std::string::npos) << log;
    }
}

// An operator's typo gets one plain line on the terminal; the log has the error line.
TEST(ServerProgramTest, APortThatIsNoSixteenBitNumberEndsWithAPlainLine) {
    struct Case {
        std::vector<std::string> arguments;
        std::string settings;
        std::string line;
    };
    const std::string expected = ": expected a port number from 0 to 65535.";
    const std::vector<Case> cases = {
        {{"--port=abc"}, "", "Invalid value \"abc\" for --port" + expected},
        {{"--port=99999"}, "", "Invalid value \"99999\" for --port" + expected},
        {{"--port="}, "", "Invalid value \"\" for --port" + expected},
        {{}, "gServerPort = 70000\n", "Invalid value \"70000\" for gServerPort" + expected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ServerUnderTest server(c.arguments, c.settings, false);
        EXPECT_EQ(server.wait(), 1);
        std::string errors = server.getProcess().getStandardError();
        EXPECT_EQ(linesHolding(errors, "port"), std::vector<std::string>{c.line}) << errors;
        EXPECT_EQ(errors.find("Exception thrown"), std::string::npos) << errors;
        // A listed server needs its account and warns that the file is missing.
        EXPECT_EQ(linesHolding(errors, "Account.cfg").size(), 1u) << errors;
        std::string log = server.readLog();
        EXPECT_NE(log.find(": Error: " + c.line + "\n"), std::string::npos) << log;
        EXPECT_NE(server.getTree().readFile("Logs/VeltraneServer.error.log").find(c.line), std::string::npos);
        EXPECT_EQ(log.find("Using port"), std::string::npos) << log;
    }
}

// A server for this machine only has no account, so nothing but the error
// reaches the terminal, in the operator's words.
TEST(ServerProgramTest, ALoopbackServerWithoutAnAccountFileGetsOnlyThePlainLine) {
    ServerUnderTest server({"--loopback-only", "--port=abc"}, "gServerName = Local Game\n", false);
    EXPECT_EQ(server.wait(), 1);
    EXPECT_FALSE(server.getTree().exists("Config/Account.cfg"));
    const std::string errors = server.getProcess().getStandardError();
    EXPECT_EQ(
        linesOf(errors),
        std::vector<std::string>{"Invalid value \"abc\" for --port: expected a port number from 0 to 65535."})
        << errors;
    EXPECT_EQ(server.readLog().find("Account.cfg"), std::string::npos) << server.readLog();
}

// Stopped by a service manager (SIGTERM) or at the terminal (SIGINT), the
// server quits as when its game ends it: everybody is told, the settings are
// written and the log ends as usual.
TEST(ServerProgramTest, ASignalEndsTheServerThroughItsNormalQuit) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int signalNumber;
        std::string signalName;
    };
    const std::vector<Case> cases = {
        {"loopback-only", {"--loopback-only"}, SIGTERM, "SIGTERM"},
        {"loopback-only", {"--loopback-only"}, SIGINT, "SIGINT"},
        {"listed", {}, SIGTERM, "SIGTERM"},
    };
    // The listed server tries the master-server port; no other test's stand-in may answer it.
    TestLock lock("master-port");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.signalName);
        ServerUnderTest server(c.arguments);
        ASSERT_TRUE(server.waitForLog("Lobby entered.\n")) << server.readLog();
        std::optional<LobbyClient> player;
        if (!c.arguments.empty()) {
            player.emplace(server.getPort());
            ASSERT_EQ(typesOf(player->join("Falcon")), LOBBY_STATE);
        }
        server.getProcess().signal(c.signalNumber);
        ASSERT_EQ(server.wait(), 0) << server.readLog();
        std::string log = server.readLog();
        std::size_t quitting = log.find("] Quitting on " + c.signalName + "...\n");
        EXPECT_NE(quitting, std::string::npos) << log;
        EXPECT_EQ(log.rfind("] Quit.\n"), log.size() - 8) << log;
        EXPECT_LT(quitting, log.size() - 8) << log;
        EXPECT_EQ(server.readSettings(), defaultSettings());
        if (player) {
            std::optional<Frame> notice = player->receiveType(DISCONNECT);
            ASSERT_TRUE(notice.has_value());
            EXPECT_EQ(notice->payload, text("lServerInfo") + text("lServerShutDown"));
        }
    }
}

// The players' connections end with the notice, in order, and the transport
// has nothing left to say about them.
TEST(ServerProgramTest, ASignalStopWithPlayersJoinedTellsEachOfThemAndEndsTheirConnectionsCleanly) {
    LobbyServer game;
    ASSERT_TRUE(game.isOpen()) << game.server.readLog();
    LobbyClient& falcon = game.join("Falcon");
    LobbyClient& raven = game.join("Raven");
    game.server.getProcess().signal(SIGINT);
    for (LobbyClient* player : {&falcon, &raven}) {
        std::optional<Frame> notice = player->receiveType(DISCONNECT);
        ASSERT_TRUE(notice.has_value()) << game.server.readLog();
        EXPECT_EQ(notice->payload, text("lServerInfo") + text("lServerShutDown"));
        EXPECT_TRUE(player->waitForEnd());
    }
    ASSERT_EQ(game.server.wait(), 0) << game.server.readLog();
    const std::string log = game.server.readLog();
    EXPECT_EQ(log.find("Shouldn't happen."), std::string::npos) << log;
    EXPECT_EQ(log.rfind("] Quit.\n"), log.size() - 8) << log;
}

// A second signal while the server waits for a player who stopped reading
// ends it at once, without the rest of the quit.
TEST(ServerProgramTest, ASecondSignalDuringTheQuitEndsTheServerAtOnce) {
    LobbyServer game;
    ASSERT_TRUE(game.isOpen()) << game.server.readLog();
    LobbyClient& falcon = game.join("Falcon");
    StalledPlayer heron(game.server.getPort(), "Heron");
    ASSERT_TRUE(falcon.receiveType(PLAYERS, 15s).has_value()) << game.server.readLog();
    ASSERT_TRUE(pileUpChat(falcon, {&falcon}));

    game.server.getProcess().signal(SIGINT);
    ASSERT_TRUE(game.server.waitForLog("Quitting on SIGINT...\n")) << game.server.readLog();
    game.server.getProcess().signal(SIGINT);
    EXPECT_EQ(game.server.wait(), 128 + SIGINT);
    EXPECT_EQ(game.server.readLog().find("Quit.\n"), std::string::npos) << game.server.readLog();
}

// Runs beside a running server that do not serve keep its log: "--help" and
// "--version" leave it alone, a start without "--run" adds its lines at the
// end. The log is appended to, so a file cut short from outside gets no hole.
TEST(ServerProgramTest, TheLogOfARunningServerKeepsEveryLineAndNoHole) {
    for (bool cutShort : {false, true}) {
        SCOPED_TRACE(cutShort ? "cut short" : "help and version beside it");
        ServerUnderTest server({"--loopback-only"});
        ASSERT_TRUE(server.waitForLog("Lobby entered.\n")) << server.readLog();
        std::string before;
        if (cutShort) {
            std::filesystem::resize_file(server.getTree().path("Logs/VeltraneServer.log"), 0);
        } else {
            before = server.readLog();
            for (const char* option : {"--help", "--version"}) {
                std::unique_ptr<ChildProcess> printing = server.getTree().start("VeltraneServer", {option});
                EXPECT_EQ(printing->wait(), 0) << option;
                EXPECT_NE(printing->getStandardOutput().find("Veltrane Server 1.2.2"), std::string::npos);
            }
            EXPECT_EQ(server.readLog(), before);
            for (const std::vector<std::string>& arguments :
                 {std::vector<std::string>{}, {"--port=5"}, {"--bogus"}}) {
                SCOPED_TRACE(testing::PrintToString(arguments));
                std::unique_ptr<ChildProcess> notServing =
                    server.getTree().start("VeltraneServer", arguments);
                EXPECT_EQ(notServing->wait(), 0);
                std::string log = server.readLog();
                ASSERT_EQ(log.substr(0, before.size()), before);
                EXPECT_EQ(linesHolding(log.substr(before.size()), "No \"--run\" argument given.").size(), 1u)
                    << log;
                before = log;
            }
        }
        server.getProcess().signal(SIGTERM);
        ASSERT_EQ(server.wait(), 0);
        std::string log = server.readLog();
        EXPECT_EQ(log.find('\0'), std::string::npos);
        ASSERT_EQ(log.substr(0, before.size()), before);
        std::vector<std::string> after = linesOf(log.substr(before.size()));
        ASSERT_FALSE(after.empty()) << log;
        EXPECT_EQ(after.front().substr(11), "Quitting on SIGTERM...") << log;
    }
}

// Without its language table the server would run until the first text it
// sends; it refuses to start instead.
TEST(ServerProgramTest, AMissingOrUnreadableLanguageTableEndsTheServerAtStart) {
    const std::string table = "Data/Languages/English.lng";
    for (bool directoryInItsPlace : {false, true}) {
        SCOPED_TRACE(directoryInItsPlace ? "a directory in its place" : "missing");
        InstallationTree tree;
        std::filesystem::remove(tree.path(table));
        if (directoryInItsPlace) {
            std::filesystem::create_directory(tree.path(table));
        }
        std::unique_ptr<ChildProcess> server = tree.start(
            "VeltraneServer", {"--run", "--no-update", "--port=" + std::to_string(findFreePort())});
        EXPECT_EQ(server->wait(30s), 1);
        std::string log = tree.readFile("Logs/VeltraneServer.log");
        std::size_t errors = 0;
        for (std::size_t at = log.find(": Error: "); at != std::string::npos;
             at = log.find(": Error: ", at + 1)) {
            ++errors;
        }
        EXPECT_EQ(errors, 1u) << log;
        EXPECT_NE(log.find(": Error: Could not read language file \"../" + table + "\".\n"),
                  std::string::npos)
            << log;
        EXPECT_EQ(log.find("Using port"), std::string::npos) << log;
    }
}

}  // namespace
}  // namespace veltrane::test
