#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ServerUnderTest.h"
#include "Support/TestLock.h"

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

TEST(ServerProgramTest, HelpListsTheServerOptionsWithoutRun) {
    InstallationTree tree;
    std::unique_ptr<ChildProcess> server = tree.start("VeltraneServer", {"--help"});
    ASSERT_EQ(server->wait(), 0);
    std::string log = tree.readFile("Logs/VeltraneServer.log");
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
        ServerUnderTest server({"--no-dedicated", "--loopback-only"}, c.settings);
        ASSERT_TRUE(server.waitForLog("Lobby entered.\n"));
        auto lobbyEntered = std::chrono::steady_clock::now();
        ASSERT_EQ(server.wait(), 0) << server.readLog();
        // The host had five seconds to connect.
        EXPECT_GE(std::chrono::steady_clock::now() - lobbyEntered, 4s);
        std::string log = server.readLog();
        for (const std::string& warning : c.warnings) {
            EXPECT_NE(log.find(": Warning: " + warning), std::string::npos) << warning << log;
        }
        EXPECT_EQ(server.readSettings(), c.written);
        EXPECT_NE(log.find("Quit.\n"), std::string::npos) << log;
    }
}

TEST(ServerProgramTest, APortThatIsNoSixteenBitNumberEndsThroughTheHandler) {
    struct Case {
        std::vector<std::string> arguments;
        std::string settings;
        std::string value;
    };
    const std::vector<Case> cases = {
        {{"--port=abc"}, "", "abc"},
        {{"--port=70000"}, "", "70000"},
        {{"--port="}, "", ""},
        {{}, "gServerPort = 99999\n", "99999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ServerUnderTest server(c.arguments, c.settings, false);
        EXPECT_EQ(server.wait(), 1);
        std::string log = server.readLog();
        std::string failure = "Casting of \"" + c.value + "\" failed.";
        EXPECT_NE(log.find("Exception thrown: "), std::string::npos) << log;
        EXPECT_NE(log.find(failure), std::string::npos) << log;
        EXPECT_NE(server.getTree().readFile("Logs/VeltraneServer.error.log").find(failure),
                  std::string::npos);
        EXPECT_EQ(log.find("Using port"), std::string::npos) << log;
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
