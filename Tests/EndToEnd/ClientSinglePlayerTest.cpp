#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ClientUnderTest.h"
#include "MenuPictures.h"
#include "Nuvra/System/Process.h"
#include "PictureFile.h"
#include "ProcessFiles.h"
#include "Support/FrameClient.h"
#include "Support/LoopbackListener.h"
#include "Support/PrivateXServer.h"
#include "Support/ScreenImage.h"
#include "Support/ServerStub.h"
#include "Support/TestLock.h"
#include "Veltrane/Shared/Core/ProcessControl.h"

namespace veltrane::test {
namespace {

using namespace std::chrono_literals;

const std::string SERVER_LOG = "Logs/VeltraneServer.log";
const std::string FORCING = "Forcing termination of server process...";

std::string listing(const std::string& directory) {
    std::string names = "in " + directory + ":";
    if (std::filesystem::exists(directory)) {
        for (const auto& entry : std::filesystem::directory_iterator(directory)) {
            names += " " + entry.path().filename().string();
        }
    }
    return names;
}

// The client of a test plays single player: the game port 5121 of the
// default settings and the registry's server slot are the machine's, so the
// test holds both alone.
class ClientSinglePlayerTest : public ::testing::Test {
protected:
    // Killed and gone, so that the registry's server slot is free for the next test.
    static void endStub(const ServerStub& stub) {
        const pid_t pid = stub.getPid();
        ::kill(pid, SIGKILL);
        EXPECT_TRUE(eventually([&] { return !nuvra::system::Process::isRunning(pid); }));
    }

    // Started and showing its main menu.
    std::unique_ptr<ClientUnderTest> startClient(
        const std::string& settings, const std::function<void(const InstallationTree&)>& prepare = {},
        const std::map<std::string, std::string>& environment = {}) {
        shots = 0;
        ClientSetup setup;
        setup.prepare = prepare;
        setup.sharesRegistry = false;
        auto client = std::make_unique<ClientUnderTest>(screen, settings, std::vector<std::string>{},
                                                        environment, setup);
        EXPECT_TRUE(client->waitForLog("Complete.\n")) << client->readLog();
        EXPECT_TRUE(eventually([&] { return showsTheMainMenu(screen.captureScreen()); }))
            << client->readLog();
        return client;
    }

    // The client's Print, kept among the tests' screenshots under the name.
    void keepScreenShot(ClientUnderTest& client, const std::string& name) {
        const std::string number = std::to_string(++shots);
        const std::string file =
            "ScreenShots/Veltrane" + std::string(3 - number.size(), '0') + number + ".jpg";
        ASSERT_TRUE(client.pressKeys("Print"));
        std::optional<ScreenImage> shot;
        ASSERT_TRUE(eventually([&] {
            return client.getTree().exists(file) && (shot = readPicture(client.getTree().path(file)));
        })) << client.readLog()
            << listing(client.getTree().path("ScreenShots"));
        shot->savePNG(screenshotPath(name));
    }

    static void expectQuitWithSettings(ClientUnderTest& client, const std::string& key) {
        ASSERT_TRUE(client.pressKeys(key));
        EXPECT_EQ(client.wait(), 0) << client.readLog();
        EXPECT_NE(client.readSettings().find("pName = "), std::string::npos) << client.readSettings();
    }

    TestLock gamePort{"game-port-5121"};
    TestLock registry{ClientUnderTest::REGISTRY_LOCK};
    PrivateXServer screen;
    int shots = 0;
};

TEST_F(ClientSinglePlayerTest, SinglePlayerStartsTheRealServerWhichTakesThePlayerInAndEndsAfterQuit) {
    std::unique_ptr<ClientUnderTest> client = startClient(ClientUnderTest::FULL_SCREEN);
    ASSERT_TRUE(client->pressKeys("s"));
    const std::string serverLog = client->getTree().path(SERVER_LOG);
    ASSERT_TRUE(waitForFileText(serverLog, "Lobby entered.\n", 60s)) << client->readLog();
    ASSERT_TRUE(waitForFileText(serverLog, "Commander is an administrator.\n", 60s))
        << client->getTree().readFile(SERVER_LOG);
    const std::string log = client->getTree().readFile(SERVER_LOG);
    EXPECT_LT(log.find("Lobby entered."), log.find("Commander is an administrator."));
    EXPECT_NE(log.find("Using port 5121..."), std::string::npos) << log;
    EXPECT_TRUE(eventually([&] { return showsTheLobby(screen.captureScreen()); })) << client->readLog();
    // The lobby has faded in once the main menu has faded out beneath it.
    waitForSettledPanel(screen, LOBBY);
    keepScreenShot(*client, "ClientSinglePlayerJoined");
    // Leaving the lobby leads back to the main menu, which quits.
    ASSERT_TRUE(client->pressKeys("Escape"));
    EXPECT_TRUE(eventually([&] {
        const ScreenImage picture = screen.captureScreen();
        return showsTheMainMenu(picture) && !showsTheLobby(picture);
    }));
    expectQuitWithSettings(*client, "q");
    // Its host gone, the server ends itself.
    const std::string server = std::filesystem::canonical(client->getTree().installedPath("VeltraneServer"));
    EXPECT_TRUE(eventually([&] { return nuvra::system::Process::count(server) == 0; }, 10s));
    // Both ends of the connection were closed as the programs ended, without a word of the transport's.
    EXPECT_EQ(client->readLog().find("Shouldn't happen."), std::string::npos) << client->readLog();
    EXPECT_EQ(client->getTree().readFile(SERVER_LOG).find("Shouldn't happen."), std::string::npos);
}

// The rules panel, 390 x 320, stands in the middle of the screen and 30 below it, the lobby hidden.
bool showsTheRules(const ScreenImage& picture) {
    return showsPanel(picture, RULES) && showsNoPanel(picture, LOBBY);
}

TEST_F(ClientSinglePlayerTest, TheAdministratorsRulesGoToTheRealServerWhichAnswersAndKeepsThem) {
    std::unique_ptr<ClientUnderTest> client = startClient(ClientUnderTest::FULL_SCREEN + "pName = Sky Owl\n");
    ASSERT_TRUE(client->pressKeys("s"));
    const std::string serverLog = client->getTree().path(SERVER_LOG);
    ASSERT_TRUE(waitForFileText(serverLog, "Sky Owl is an administrator.\n", 60s)) << client->readLog();
    ASSERT_TRUE(eventually([&] { return showsTheLobby(screen.captureScreen()); })) << client->readLog();
    // The lobby has faded in once the main menu has faded out beneath it.
    waitForSettledPanel(screen, LOBBY);
    const ScreenImage before = screen.captureScreen();
    ASSERT_TRUE(client->pressKeys("r"));
    ASSERT_TRUE(eventually([&] { return showsTheRules(screen.captureScreen()); })) << client->readLog();
    waitForSettledPanel(screen, RULES);
    const ScreenImage rules = screen.captureScreen();
    // The size list, the form's second row, opens below itself over the next
    // rows, scrolled so that the server's size, "By player count", the last,
    // is the fifth row: size 2 is the second. Left of where its tip shows.
    ASSERT_TRUE(client->click(735, 452));
    ASSERT_TRUE(eventually([&] { return changedIn(rules, screen.captureScreen(), 645, 470, 100, 70); }))
        << client->readLog();
    waitForSettledPanel(screen, RULES);
    keepScreenShot(*client, "ClientRulesPanelSizeList");
    // Chosen, the size's field names it.
    ASSERT_TRUE(client->click(735, 494));
    ASSERT_TRUE(eventually([&] { return changedIn(rules, screen.captureScreen(), 645, 443, 100, 16); }))
        << client->readLog();
    waitForSettledPanel(screen, RULES);
    keepScreenShot(*client, "ClientRulesPanelSizeChosen");
    // OK, at the panel's bottom right.
    ASSERT_TRUE(client->click(765, 682));
    // Back in the lobby: the notice on the chat's last line, the rule set the
    // server named (the rows of the rules field's letters, where "Standard" was).
    ASSERT_TRUE(eventually([&] {
        const ScreenImage after = screen.captureScreen();
        return showsTheLobby(after) && !showsTheRules(after) && changedIn(before, after, 345, 666, 220, 20) &&
               changedIn(before, after, 760, 480, 100, 8);
    })) << client->readLog();

    waitForSettledPanel(screen, LOBBY);
    keepScreenShot(*client, "ClientLobbyRulesChanged");
    ASSERT_TRUE(client->pressKeys("Escape"));
    ASSERT_TRUE(eventually([&] { return showsTheMainMenu(screen.captureScreen()); }));
    const std::string server = std::filesystem::canonical(client->getTree().installedPath("VeltraneServer"));
    EXPECT_TRUE(eventually([&] { return nuvra::system::Process::count(server) == 0; }, 20s));
    const std::string settings = client->getTree().readFile("Config/VeltraneServer.cfg");
    EXPECT_NE(settings.find("wSize = 2\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("wRuleSet = 2\n"), std::string::npos) << settings;
    expectQuitWithSettings(*client, "q");
}

TEST_F(ClientSinglePlayerTest, TheServerGetsItsCommandLineHereAndNoPasswordAndTheJoinRequest) {
    std::optional<ServerStub> stub;
    std::unique_ptr<ClientUnderTest> client = startClient(
        ClientUnderTest::FULL_SCREEN + "pName = Sky Owl\npEmpire = 3\npHandicap = 2\n",
        [&](const InstallationTree& tree) { stub.emplace(tree.binaries(), ServerStub::Behaviour{}); },
        {{"VELTRANE_ACCOUNT_PASSWORD", "the client's own"}});
    ASSERT_TRUE(client->pressKeys("s"));
    ASSERT_TRUE(
        stub->waitFor("frame 1D 00 12 00 00 53 6B 79 20 4F 77 6C 00 03 02 00 00 00 00 00 00 00 00 00 00 "
                      "00 00 00 00 00 00",
                      60s))
        << client->readLog();
    const std::vector<std::string> arguments = stub->getArguments();
    EXPECT_EQ(std::vector<std::string>(arguments.begin() + 1, arguments.end()),
              (std::vector<std::string>{"--account-name=", "--account-password=", "--port=5121",
                                        "--loopback-only", "--no-update", "--no-dedicated", "--run"}));
    EXPECT_EQ(stub->getDirectory(), std::filesystem::canonical(client->getTree().binaries()).string());
    for (const std::string& variable : stub->getVariables()) {
        EXPECT_NE(variable.rfind("VELTRANE_ACCOUNT_PASSWORD=", 0), 0u) << variable;
    }
    keepScreenShot(*client, "ClientSinglePlayerReceivingInfo");
    expectQuitWithSettings(*client, "Escape");
    endStub(*stub);
}

TEST_F(ClientSinglePlayerTest, ARealServerThatCannotStartIsGivenUpAfterFiveSeconds) {
    struct Case {
        const char* name;
        std::string settings;
        bool slotTaken;
        const char* serverLog;
        const char* serverText;
    };
    // The setting's pattern admits a port that does not fit 16 bits; it would wrap to 4464.
    const Case cases[] = {
        {"SlotTaken", "", true, "Logs/VeltraneServer.log", "Maximum number of servers running."},
        {"PortTooLarge", "gServerPort = 70000\n", false, "Logs/VeltraneServer.error.log",
         "Invalid value \"70000\" for --port"},
    };
    for (const Case& failure : cases) {
        SCOPED_TRACE(failure.name);
        shared::core::ProcessControl slots;
        if (failure.slotTaken) {
            ASSERT_TRUE(slots.addServer(static_cast<unsigned int>(getpid())));
        }
        std::optional<LoopbackListener> wrapped;
        if (!failure.slotTaken && FrameClient::canConnect("127.0.0.1", 4464) == false) {
            wrapped.emplace(4464);
        }
        std::unique_ptr<ClientUnderTest> client =
            startClient(ClientUnderTest::FULL_SCREEN + failure.settings);
        ASSERT_TRUE(client->pressKeys("s"));
        EXPECT_TRUE(waitForFileText(client->getTree().path(failure.serverLog), failure.serverText, 60s));
        EXPECT_TRUE(eventually([&] { return showsTheMessageBox(screen.captureScreen()); }))
            << client->readLog();
        keepScreenShot(*client, std::string("ClientSinglePlayer") + failure.name);
        // OK brings the main menu back.
        ASSERT_TRUE(client->pressKeys("Return"));
        EXPECT_TRUE(eventually([&] {
            const ScreenImage picture = screen.captureScreen();
            return showsTheMainMenu(picture) && !showsTheMessageBox(picture);
        }));
        if (wrapped) {
            EXPECT_FALSE(wrapped->accept(100ms));
        }
        expectQuitWithSettings(*client, "q");
        slots.removeServer(static_cast<unsigned int>(getpid()));
    }
}

TEST_F(ClientSinglePlayerTest, ARefusedConnectionIsReportedAndTheNextStartEndsTheOldServer) {
    std::optional<ServerStub> stub;
    std::unique_ptr<ClientUnderTest> client =
        startClient(ClientUnderTest::FULL_SCREEN, [&](const InstallationTree& tree) {
            stub.emplace(tree.binaries(), ServerStub::Behaviour{"at-once", false, false});
        });
    ASSERT_TRUE(client->pressKeys("s"));
    ASSERT_TRUE(stub->waitFor("registered", 60s));
    const pid_t first = stub->getPid();
    EXPECT_TRUE(eventually([&] { return showsTheMessageBox(screen.captureScreen()); })) << client->readLog();
    keepScreenShot(*client, "ClientSinglePlayerUnreachable");
    EXPECT_TRUE(nuvra::system::Process::isRunning(first));
    ASSERT_TRUE(client->pressKeys("Return"));
    ASSERT_TRUE(eventually([&] { return !showsTheMessageBox(screen.captureScreen()); }));
    ASSERT_TRUE(client->pressKeys("s"));
    ASSERT_TRUE(client->waitForLog(FORCING)) << client->readLog();
    EXPECT_TRUE(hasEnded(first));
    ASSERT_TRUE(eventually([&] { return stub->getPid() != first && stub->getPid() != 0; }));
    EXPECT_TRUE(stub->waitFor("registered"));
    EXPECT_TRUE(nuvra::system::Process::isRunning(stub->getPid()));
    EXPECT_FALSE(hasZombieChild(client->getProcess().getPid()));
    // It does not listen either.
    EXPECT_TRUE(eventually([&] { return showsTheMessageBox(screen.captureScreen()); })) << client->readLog();
    ASSERT_TRUE(client->pressKeys("Return"));
    ASSERT_TRUE(eventually([&] { return !showsTheMessageBox(screen.captureScreen()); }));
    expectQuitWithSettings(*client, "q");
    endStub(*stub);
}

// One record of the lobby's Players frame: seat, name, empire and type.
std::string playerRecord(int id, int slot, const std::string& name, int empire, int type) {
    return bytesOf({id, slot}) + text(name) + bytesOf({0, empire, type, 0, 0, 0, 0});
}

// How often a line of the log holds the text.
long countLines(const std::string& log, const std::string& text) {
    long count = 0;
    std::size_t start = 0;
    for (std::size_t end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) {
        count += log.substr(start, end - start).find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

// Single player against a scripted game server: the stand-in program the
// client starts registers and leaves port 5121 to the test's listener.
class ClientScriptedServerTest : public ClientSinglePlayerTest {
protected:
    // Held by the fixture: the stand-in's record lies in the client's tree,
    // which must outlive the tear-down that ends the stand-in.
    void startScriptedClient() {
        client = startClient(ClientUnderTest::FULL_SCREEN, [&](const InstallationTree& tree) {
            stub.emplace(tree.binaries(), ServerStub::Behaviour{"at-once", false, false});
        });
    }

    // S, and the join request that comes of it.
    std::unique_ptr<FrameClient> join(ClientUnderTest& client) {
        EXPECT_TRUE(client.pressKeys("s"));
        std::unique_ptr<FrameClient> server = listener.acceptFrames(60s);
        EXPECT_NE(server, nullptr) << client.readLog();
        if (server != nullptr) {
            EXPECT_TRUE(server->receiveType(18)) << client.readLog();
        }
        return server;
    }

    // Sent and queued by the client: its transport answers the ping after them
    // once it has read them all.
    static void sendAndWait(FrameClient& server, const std::string& frames) {
        const std::size_t pongs = server.getPongCount();
        server.sendRaw(frames + frameOf(5));
        EXPECT_TRUE(eventually([&] {
            server.receive(10ms);
            return server.getPongCount() > pongs;
        }));
    }

    void TearDown() override {
        // A stand-in that never started has no process to end. One left
        // running would hold the machine's server slot for the next test.
        if (stub && stub->getPid() > 0) {
            endStub(*stub);
        }
        client.reset();
    }

    LoopbackListener listener{5121};
    std::optional<ServerStub> stub;
    std::unique_ptr<ClientUnderTest> client;
};

TEST_F(ClientScriptedServerTest, NothingAGameServerNamesOrMarksUpEndsTheClientAndQuittingTellsItSo) {
    startScriptedClient();
    std::unique_ptr<FrameClient> server = join(*client);
    ASSERT_NE(server, nullptr);
    const std::string host = playerRecord(0, 0, "Commander", 2, 0);
    server->sendRaw(frameOf(7, bytesOf({0})) + frameOf(24, host) + frameOf(64) + frameOf(26));
    ASSERT_TRUE(eventually([&] { return showsTheLobby(screen.captureScreen()); })) << client->readLog();

    struct Case {
        const char* name;
        std::string frames;
        // The warning of the case, if any: once for a name, however often it
        // comes, and once a frame for a refused value.
        std::string warning;
        long warnings = 1;
    };
    const Case cases[] = {
        {"a computer player named Bob", frameOf(24, host + playerRecord(1, 1, "Bob", 4, 1)),
         "\"lAIBob\" does not exist."},
        {"a slot type of 7", frameOf(37, bytesOf({2, 7})), "Invalid slot type 7.", 2},
        {"a slot type of 255", frameOf(37, bytesOf({3, 255})), "Invalid slot type 255.", 2},
        {"an empty computer name", frameOf(24, host + playerRecord(1, 1, "", 4, 1)),
         "\"lAI\" does not exist."},
        {"a player name of 40 characters", frameOf(24, host + playerRecord(2, 2, std::string(40, 'W'), 1, 2)),
         ""},
        {"markup in a player's name", frameOf(24, host + playerRecord(2, 2, "\\cqEve\\c", 1, 2)), ""},
        {"an information text with unterminated and unknown markup",
         frameOf(10, text("lPlayerJoined") + text("\\cqMallory\\c")) + frameOf(10, text("\\cqNo key\\c")),
         "\"\\cqNo key\\c\" does not exist."},
        {"a chat line with unterminated and unknown markup", frameOf(15, bytesOf({2, -1}) + text("\\cq\\c")),
         ""},
    };
    for (const Case& current : cases) {
        SCOPED_TRACE(current.name);
        for (int time = 0; time < 2; ++time) {
            sendAndWait(*server, current.frames + frameOf(26));
        }
        EXPECT_TRUE(eventually([&] { return showsTheLobby(screen.captureScreen()); })) << client->readLog();
        ASSERT_TRUE(client->getProcess().isRunning()) << client->readLog();
    }
    // A valid picture afterwards is shown: a player takes the empty fifth row.
    std::this_thread::sleep_for(1s);
    const ScreenImage before = screen.captureScreen();
    server->sendRaw(frameOf(24, host + playerRecord(1, 1, "0", 4, 1) + playerRecord(4, 4, "Heron", 5, 2)) +
                    frameOf(26));
    // The fifth row's slot button, 150 x 20 at (25, 175) in the lobby.
    EXPECT_TRUE(eventually([&] {
        return countChanged(before, screen.captureScreen(), 358, 505, 150, 20) > 20;
    })) << client->readLog();
    std::this_thread::sleep_for(500ms);
    keepScreenShot(*client, "ClientLobbyAfterAHostileServer");

    // Closing the window tells the server that the player leaves before the connection ends.
    ASSERT_TRUE(client->pressKeys("alt+F4"));
    std::optional<Frame> goodbye = server->receiveType(19, 60s);
    ASSERT_TRUE(goodbye) << client->readLog();
    EXPECT_EQ(goodbye->payload, "");
    EXPECT_TRUE(server->waitForEnd());
    EXPECT_EQ(client->wait(), 0) << client->readLog();
    const std::string log = client->readLog();
    for (const Case& current : cases) {
        if (!current.warning.empty()) {
            EXPECT_EQ(countLines(log, ": Warning: " + current.warning), current.warnings)
                << current.name << "\n"
                << log;
        }
    }
    EXPECT_EQ(log.find(": Error: "), std::string::npos) << log;
    EXPECT_EQ(log.rfind("Quit."), log.size() - std::string("Quit.\n").size()) << log;
}

TEST_F(ClientScriptedServerTest, AJoinRefusedBeforeTheServerTookThePlayerInLeavesSinglePlayerReadyAgain) {
    startScriptedClient();
    std::unique_ptr<FrameClient> server = join(*client);
    ASSERT_NE(server, nullptr);
    server->send(19, text("lServerInfo") + text("lServerFull"));
    ASSERT_TRUE(eventually([&] { return showsTheMessageBox(screen.captureScreen()); })) << client->readLog();
    std::this_thread::sleep_for(500ms);
    keepScreenShot(*client, "ClientSinglePlayerServerFull");
    ASSERT_TRUE(client->pressKeys("Return"));
    ASSERT_TRUE(eventually([&] {
        const ScreenImage picture = screen.captureScreen();
        return showsTheMainMenu(picture) && !showsTheMessageBox(picture);
    }));
    std::this_thread::sleep_for(500ms);
    keepScreenShot(*client, "ClientSinglePlayerBackAfterServerFull");
    // S starts single player again: the next server is asked to take the player in.
    server = join(*client);
    ASSERT_NE(server, nullptr);
    expectQuitWithSettings(*client, "q");
}

TEST_F(ClientSinglePlayerTest, LeavingARunningGameLetsTheLocalServerEndAtOnceForTheNextSinglePlayer) {
    for (const std::string way : {"the window closed", "SIGTERM"}) {
        SCOPED_TRACE(way);
        std::unique_ptr<ClientUnderTest> client = startClient(ClientUnderTest::FULL_SCREEN);
        ASSERT_TRUE(client->pressKeys("s"));
        const std::string serverLog = client->getTree().path(SERVER_LOG);
        ASSERT_TRUE(waitForFileText(serverLog, "Commander is an administrator.\n", 60s)) << client->readLog();
        ASSERT_TRUE(eventually([&] { return showsTheLobby(screen.captureScreen()); })) << client->readLog();
        // The lobby has faded in; Ready, 120 x 20 at (360, 395) in it, starts the game.
        waitForSettledPanel(screen, LOBBY);
        ASSERT_TRUE(client->click(752, 734));
        ASSERT_TRUE(waitForFileText(serverLog, "World created and entered.\n", 60s))
            << client->getTree().readFile(SERVER_LOG);
        const std::string server =
            std::filesystem::canonical(client->getTree().installedPath("VeltraneServer"));
        if (way == "SIGTERM") {
            client->stop();
        } else {
            ASSERT_TRUE(client->pressKeys("alt+F4"));
        }
        EXPECT_EQ(client->wait(), 0) << client->readLog();
        // Its host gone for good, the server does not hold his seat for his return.
        EXPECT_TRUE(waitForFileText(serverLog, "Commander has left the game.\n", 60s))
            << client->getTree().readFile(SERVER_LOG);
        EXPECT_TRUE(eventually([&] { return nuvra::system::Process::count(server) == 0; }, 30s))
            << client->getTree().readFile(SERVER_LOG);
        EXPECT_EQ(client->getTree().readFile(SERVER_LOG).find("may come back"), std::string::npos);
    }
    // Port and server slot are free again.
    std::unique_ptr<ClientUnderTest> client = startClient(ClientUnderTest::FULL_SCREEN);
    ASSERT_TRUE(client->pressKeys("s"));
    EXPECT_TRUE(waitForFileText(client->getTree().path(SERVER_LOG), "Commander is an administrator.\n", 60s))
        << client->readLog();
    ASSERT_TRUE(eventually([&] { return showsTheLobby(screen.captureScreen()); })) << client->readLog();
    ASSERT_TRUE(client->pressKeys("Escape"));
    ASSERT_TRUE(eventually([&] { return showsTheMainMenu(screen.captureScreen()); }));
    expectQuitWithSettings(*client, "q");
    const std::string server = std::filesystem::canonical(client->getTree().installedPath("VeltraneServer"));
    EXPECT_TRUE(eventually([&] { return nuvra::system::Process::count(server) == 0; }, 30s));
}

TEST_F(ClientSinglePlayerTest, WithoutTheServerProgramSinglePlayerEndsTheClientThroughItsErrorHandling) {
    const std::string cache = "Logs/Checksums.cache";
    std::unique_ptr<ClientUnderTest> client =
        startClient(ClientUnderTest::FULL_SCREEN, [&](const InstallationTree& tree) {
            std::filesystem::remove(tree.installedPath("VeltraneServer"));
            tree.writeFile(cache, "stale");
        });
    const pid_t pid = client->getProcess().getPid();
    ASSERT_TRUE(client->pressKeys("s"));
    EXPECT_EQ(client->wait(), 1) << client->readLog();
    const std::string errors = client->readErrorLog();
    EXPECT_NE(errors.find("Could not start \"VeltraneServer\": No such file or directory"), std::string::npos)
        << errors;
    EXPECT_FALSE(client->getTree().exists(cache));
    EXPECT_FALSE(shared::core::ProcessControl().isClient(static_cast<unsigned int>(pid)));
    EXPECT_EQ(client->readSettings(), ClientUnderTest::FULL_SCREEN);
}

}  // namespace
}  // namespace veltrane::test
