#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "ClientUnderTest.h"
#include "MasterStandIn.h"
#include "MenuPictures.h"
#include "PictureFile.h"
#include "Support/BuildPaths.h"
#include "Support/ChildProcess.h"
#include "Support/LoopbackListener.h"
#include "Support/PrivateXServer.h"
#include "Support/TemporaryDirectory.h"
#include "Support/TestLock.h"

namespace veltrane::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The quick start in a copy of the tree's Tools/, Data/ and Docs/, its package step
// and its build replaced: the build hands over the programs this build made
// and notes which targets it was asked for. What it runs after the build is
// the quick start's own.
class ClientQuickStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(sourcePath("Tools"), root / "Tools", fs::copy_options::recursive);
        fs::create_directory_symlink(sourcePath("Data"), root / "Data");
        fs::create_directory_symlink(sourcePath("Docs"), root / "Docs");
        root.writeFile("Tools/install-packages.sh", "touch \"$(dirname \"$0\")/../packages-checked\"\n");
        const std::string build =
            fs::path(programPath("VeltraneServer")).parent_path().parent_path().string();
        root.writeFile("Tools/build.sh",
                       "echo \"$*\" > \"$(dirname \"$0\")/../built-targets\"\n"
                       "echo \"[100%] Built target VeltraneServer\" >&2\n"
                       "echo \"" +
                           build + "\"\n");
    }

    void TearDown() override {
        // Whatever the test left running of the quick start's session goes with it.
        if (quickStart) {
            ::kill(-quickStart->getPid(), SIGKILL);
        }
    }

    // In a session of its own, so that a signal reaches all of it as Ctrl-C does.
    ChildProcess& startQuickStart(const std::map<std::string, std::string>& environment = {}) {
        quickStart = std::make_unique<ChildProcess>(
            "/usr/bin/setsid", std::vector<std::string>{"bash", root / "Tools/quickstart.sh"},
            ChildProcess::Options{"", environment, ""});
        return *quickStart;
    }

    // The installation's client settings, written after the quick start's
    // own layout step.
    void setClientSettings(const std::string& settings) {
        root.writeFile("Tools/install.sh",
                       "bash \"$(dirname \"$0\")/install.real.sh\" \"$@\"\n"
                       "printf '" +
                           settings + "' > \"$2/Config/Veltrane.cfg\"\n");
        fs::copy_file(sourcePath("Tools/install.sh"), root / "Tools/install.real.sh");
    }

    bool sessionHasEnded() const {
        for (auto deadline = std::chrono::steady_clock::now() + 30s;
             std::chrono::steady_clock::now() < deadline;) {
            if (::kill(-quickStart->getPid(), 0) != 0 && errno == ESRCH) {
                return true;
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    // The quick start uses the fixed ports of the master and the game servers,
    // its client a slot of the process registry and its local server, on
    // 5121, the server slot, which only tests holding that port use beside it.
    TestLock lock{"master-port"};
    TestLock gamePort{"game-port-5121"};
    // The game browser's info panel asks the news host on port 80.
    TestLock newsHost{"http-port-80"};
    TestLock registryShare{ClientUnderTest::REGISTRY_LOCK, TestLock::Mode::SHARED};
    TestSlotLock clientSlot{ClientUnderTest::REGISTRY_LOCK, ClientUnderTest::CONCURRENT_CLIENTS};
    TemporaryDirectory root;
    std::unique_ptr<ChildProcess> quickStart;
};

TEST_F(ClientQuickStartTest, ATakenPortIsNamedBeforeAnythingIsTouched) {
    LoopbackListener occupant(5120);
    ChildProcess& run = startQuickStart();
    EXPECT_EQ(run.wait(), 1);
    EXPECT_NE(run.getStandardError().find("Port 5120, which VeltraneMaster needs, is already taken by "),
              std::string::npos)
        << run.getStandardError();
    EXPECT_NE(run.getStandardError().find("(pid " + std::to_string(getpid()) + ")"), std::string::npos)
        << run.getStandardError();
    for (const char* untouched : {"packages-checked", "built-targets", "Installation"}) {
        EXPECT_FALSE(root.exists(untouched)) << untouched;
    }
}

TEST_F(ClientQuickStartTest,
       WithoutADisplayItPlaysSinglePlayerOnAVirtualOneTakesAScreenshotAndEndsEverything) {
    // Filtering, shadows and post effects, which the software renderer draws
    // slowly beside the other tests, change nothing of what the quick start does.
    setClientSettings(
        "vAnisotropicFiltering = 0\\nvAntiAliasing = 0\\nvShadows = 0\\nvBloom = 0\\n"
        "vDesaturation = 0\\n");
    ChildProcess& run = startQuickStart({{"DISPLAY", ""}});
    ASSERT_EQ(run.wait(std::chrono::minutes(5)), 0) << run.getStandardOutput() << run.getStandardError()
                                                    << root.readFile("Installation/Logs/Veltrane.log")
                                                    << root.readFile("Installation/Logs/VeltraneServer.log");
    EXPECT_TRUE(sessionHasEnded());
    EXPECT_EQ(root.readFile("built-targets"), "Veltrane VeltraneServer VeltraneMaster\n");
    const std::string output = run.getStandardOutput();
    for (const char* step :
         {"Starting the master server on 127.0.0.1:5120", "Starting the dedicated game server on port 5122",
          "No display answers", "Pressing S for single player",
          "The local server took the player in; the client shows its lobby.",
          "Taking a screenshot of the lobby with Print Screen...", "Clicking Ready in the lobby...",
          "The local server started the game; the client receives the world.",
          "The client shows the world screen.", "Closing the client's window...",
          "the local server has ended"}) {
        EXPECT_NE(output.find(step), std::string::npos) << step << output;
    }
    const std::string shot = root / "Installation/ScreenShots/Veltrane001.jpg";
    EXPECT_NE(output.find("Screenshot: " + shot + "\n"), std::string::npos) << output;
    std::optional<ScreenImage> picture = readPicture(shot);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->getWidth(), 1280);
    EXPECT_EQ(picture->getHeight(), 1024);
    picture->savePNG(screenshotPath("ClientQuickStartSinglePlayer"));
    // The lobby, 615 x 425, in the middle and 30 below it, fading in as the picture is taken.
    EXPECT_TRUE(showsFadingPanel(*picture, LOBBY));

    // Ready started the game: the world screen, its end-turn button in the top right corner.
    const std::string started = root / "Installation/ScreenShots/Veltrane002.jpg";
    EXPECT_NE(output.find("Screenshot of the game's start: " + started + "\n"), std::string::npos) << output;
    std::optional<ScreenImage> world = readPicture(started);
    ASSERT_TRUE(world);
    world->savePNG(screenshotPath("ClientQuickStartGameStarting"));
    EXPECT_GT(countLit(*world, 1155, 5, 120, 20), 120L * 20 / 2);

    // The client's own local server on the default port took the player in.
    const std::string localLog = root.readFile("Installation/Logs/VeltraneServer.log");
    EXPECT_NE(localLog.find("] Using port 5121...\n"), std::string::npos) << localLog;
    EXPECT_LT(localLog.find("] Lobby entered.\n"), localLog.find("] Commander is an administrator.\n"))
        << localLog;
    EXPECT_LT(localLog.find("] Commander is an administrator.\n"),
              localLog.find("] World created and entered.\n"))
        << localLog;

    const std::string serverLog = root.readFile("Installation/Logs/QuickStartServer.log");
    EXPECT_NE(serverLog.find("] Using port 5122...\n"), std::string::npos) << serverLog;
    EXPECT_NE(serverLog.find("] Lobby entered.\n"), std::string::npos) << serverLog;
    const std::string clientLog = root.readFile("Installation/Logs/Veltrane.log");
    // The network thread may still note the game connection it let go as the client quit.
    const std::size_t quit = clientLog.rfind("] Quit.\n");
    ASSERT_NE(quit, std::string::npos) << clientLog;
    EXPECT_EQ(clientLog.find(": Warning: ", quit), std::string::npos) << clientLog;
    EXPECT_EQ(clientLog.find(": Error: ", quit), std::string::npos) << clientLog;
    // The player's account file is the player's: the server's account lives apart.
    const std::string account = root / "Installation/Config/Account.cfg";
    struct stat status {};
    ASSERT_EQ(::stat(account.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(root.readFile("Installation/Config/Account.cfg").find("Host"), std::string::npos);
    ASSERT_EQ(::stat((root / "Installation/Config/QuickStartServer.password").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

// The process of that name in the session, 0 when there is none.
pid_t findInSession(pid_t session, const std::string& name) {
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string stat = readWholeFile(entry.path() / "stat");
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos ||
            stat.substr(stat.find('(') + 1, close - stat.find('(') - 1) != name) {
            continue;
        }
        // After the name: state, parent, process group, session.
        std::istringstream fields(stat.substr(close + 2));
        std::string state;
        pid_t parent = 0, group = 0, itsSession = 0;
        fields >> state >> parent >> group >> itsSession;
        if (itsSession == session) {
            return static_cast<pid_t>(std::stol(entry.path().filename().string()));
        }
    }
    return 0;
}

TEST_F(ClientQuickStartTest, WithADisplayItRunsTheClientThereAndQuittingItStopsTheServers) {
    PrivateXServer screen;
    ChildProcess& run = startQuickStart({{"DISPLAY", screen.getDisplayName()}, {"ALSOFT_DRIVERS", "null"}});
    std::optional<PrivateXServer::WindowFrame> window;
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
         !(window = screen.findWindow("Veltrane")) && std::chrono::steady_clock::now() < deadline;) {
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(window) << run.getStandardOutput() << run.getStandardError();
    EXPECT_EQ(window->width, PrivateXServer::WIDTH);
    EXPECT_EQ(window->height, PrivateXServer::HEIGHT);
    EXPECT_NE(run.getStandardOutput().find("Starting the client on " + screen.getDisplayName()),
              std::string::npos)
        << run.getStandardOutput();
    ASSERT_TRUE(waitForFileText(root / "Installation/Logs/Veltrane.log", "Complete."));
    const pid_t client = findInSession(run.getPid(), "Veltrane");
    ASSERT_NE(client, 0);
    // S plays single player there too, once the curtain has lifted off the main menu.
    const std::string localLog = root / "Installation/Logs/VeltraneServer.log";
    for (auto deadline = std::chrono::steady_clock::now() + 60s;
         !waitForFileText(localLog, "Using port 5121", 500ms) &&
         std::chrono::steady_clock::now() < deadline;) {
        ChildProcess("/usr/bin/xdotool", {"key", "s"},
                     ChildProcess::Options{"", {{"DISPLAY", screen.getDisplayName()}}, ""})
            .wait();
    }
    EXPECT_TRUE(waitForFileText(localLog, "Commander is an administrator.\n", 60s))
        << readWholeFile(localLog);
    // As the window's close button would.
    ASSERT_EQ(::kill(client, SIGTERM), 0);
    EXPECT_EQ(run.wait(std::chrono::minutes(1)), 0) << run.getStandardError();
    EXPECT_TRUE(sessionHasEnded());
    const std::string serverLog = root.readFile("Installation/Logs/QuickStartServer.log");
    EXPECT_NE(serverLog.find("] Quitting on SIGTERM...\n"), std::string::npos) << serverLog;
}

TEST_F(ClientQuickStartTest, WithAPlayerAccountTheBrowserListsItsDedicatedServerAndADoublePressJoinsIt) {
    // An earlier quick start's accounts, the player's added as the README says, and his kept password.
    fs::create_directories(root / "Installation/Config");
    const std::string accounts = root / "Installation/Config/VeltraneMaster.accounts";
    for (const auto& [file, contents] : std::map<std::string, std::string>{
             {"QuickStartServer.password", addMasterAccount(accounts, "Host", "host password")},
             {"Account.cfg", "pAccountName = Sky Owl\npAccountPassword = " +
                                 addMasterAccount(accounts, "Sky Owl", "owl feathers") + "\n"},
             {"Veltrane.cfg", "pSavePassword = 1\n"}}) {
        root.writeFile("Installation/Config/" + file, contents);
        ::chmod((root / ("Installation/Config/" + file)).c_str(), S_IRUSR | S_IWUSR);
    }
    PrivateXServer screen;
    const auto xdotool = [&](const std::vector<std::string>& arguments) {
        return ChildProcess("/usr/bin/xdotool", arguments,
                            ChildProcess::Options{"", {{"DISPLAY", screen.getDisplayName()}}, ""})
                   .wait() == 0;
    };
    ChildProcess& run = startQuickStart({{"DISPLAY", screen.getDisplayName()}, {"ALSOFT_DRIVERS", "null"}});
    ASSERT_TRUE(waitForFileText(root / "Installation/Logs/Veltrane.log", "Complete.", 120s))
        << run.getStandardOutput() << run.getStandardError();
    const std::string serverLog = root / "Installation/Logs/QuickStartServer.log";
    ASSERT_TRUE(waitForFileText(serverLog, "Lobby entered.", 60s));
    // M once the curtain has lifted off the main menu, then the kept password logs in.
    ASSERT_TRUE(eventually([&] {
        xdotool({"key", "m"});
        return eventually([&] { return showsTheLoginPanel(screen.captureScreen()); }, 2s);
    }));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(eventually([&] {
        const ScreenImage picture = screen.captureScreen();
        return showsTheGameBrowser(picture) && showsALobbyInTheFirstRow(picture);
    })) << readWholeFile(root / "Installation/Logs/Veltrane.log");
    screen.captureScreen().savePNG(screenshotPath("ClientQuickStartGameBrowser"));

    ASSERT_TRUE(xdotool(ClientUnderTest::doubleClickArguments(FIRST_ROW_X, FIRST_ROW_Y)));
    EXPECT_TRUE(waitForFileText(serverLog, "Sky Owl has joined the game.\n", 60s))
        << readWholeFile(serverLog);
    EXPECT_TRUE(eventually([&] { return showsTheLobby(screen.captureScreen()); }));
    screen.captureScreen().savePNG(screenshotPath("ClientQuickStartJoinedItsServer"));
    const pid_t client = findInSession(run.getPid(), "Veltrane");
    ASSERT_NE(client, 0);
    ASSERT_EQ(::kill(client, SIGTERM), 0);
    EXPECT_EQ(run.wait(std::chrono::minutes(1)), 0) << run.getStandardError();
    EXPECT_TRUE(sessionHasEnded());
}

TEST_F(ClientQuickStartTest, AStageMissedInTimeEndsItNamingTheStage) {
    // A client that never comes up: its window would be too small.
    setClientSettings("vFullScreen = 0\\nvWindowDisplayMode = 1000x700x32\\n");
    ChildProcess& run = startQuickStart({{"DISPLAY", ""}});
    EXPECT_EQ(run.wait(std::chrono::minutes(5)), 1) << run.getStandardOutput() << run.getStandardError();
    EXPECT_NE(run.getStandardError().find(
                  "The quick start stopped: the client ended (see Installation/Logs/Veltrane.log)."),
              std::string::npos)
        << run.getStandardError();
    EXPECT_TRUE(sessionHasEnded());
}

}  // namespace
}  // namespace veltrane::test
