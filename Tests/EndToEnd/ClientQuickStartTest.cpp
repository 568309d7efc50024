#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "ClientUnderTest.h"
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

// The quick start in a copy of the tree's Tools/ and Data/, its package step
// and its build replaced: the build hands over the programs this build made
// and notes which targets it was asked for. What it runs after the build is
// the quick start's own.
class ClientQuickStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(sourcePath("Tools"), root / "Tools", fs::copy_options::recursive);
        fs::create_directory_symlink(sourcePath("Data"), root / "Data");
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
    // and its client a slot of the process registry.
    TestLock lock{"master-port"};
    TestLock gamePort{"game-port-5121"};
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

TEST_F(ClientQuickStartTest, WithoutADisplayItRunsTheClientOnAVirtualOneTakesAScreenshotAndEndsEverything) {
    ChildProcess& run = startQuickStart({{"DISPLAY", ""}});
    ASSERT_EQ(run.wait(std::chrono::minutes(5)), 0) << run.getStandardOutput() << run.getStandardError();
    EXPECT_TRUE(sessionHasEnded());
    EXPECT_EQ(root.readFile("built-targets"), "Veltrane VeltraneServer VeltraneMaster\n");
    const std::string output = run.getStandardOutput();
    for (const char* step :
         {"Starting the master server on 127.0.0.1:5120", "Starting the dedicated game server on port 5122",
          "No display answers", "Taking a screenshot with Print Screen..."}) {
        EXPECT_NE(output.find(step), std::string::npos) << step << output;
    }
    const std::string shot = root / "Installation/ScreenShots/Veltrane001.jpg";
    EXPECT_NE(output.find("Screenshot: " + shot + "\n"), std::string::npos) << output;
    std::optional<ScreenImage> picture = readPicture(shot);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->getWidth(), 1280);
    EXPECT_EQ(picture->getHeight(), 1024);

    const std::string serverLog = root.readFile("Installation/Logs/QuickStartServer.log");
    EXPECT_NE(serverLog.find("] Using port 5122...\n"), std::string::npos) << serverLog;
    EXPECT_NE(serverLog.find("] Lobby entered.\n"), std::string::npos) << serverLog;
    const std::string clientLog = root.readFile("Installation/Logs/Veltrane.log");
    EXPECT_EQ(clientLog.rfind("Quit."), clientLog.size() - std::string("Quit.\n").size()) << clientLog;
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
    // As the window's close button would.
    ASSERT_EQ(::kill(client, SIGTERM), 0);
    EXPECT_EQ(run.wait(std::chrono::minutes(1)), 0) << run.getStandardError();
    EXPECT_TRUE(sessionHasEnded());
    const std::string serverLog = root.readFile("Installation/Logs/QuickStartServer.log");
    EXPECT_NE(serverLog.find("] Quitting on SIGTERM...\n"), std::string::npos) << serverLog;
}

TEST_F(ClientQuickStartTest, AStageMissedInTimeEndsItNamingTheStage) {
    // A client that never comes up: its window would be too small.
    root.writeFile(
        "Tools/install.sh",
        "bash \"$(dirname \"$0\")/install.real.sh\" \"$@\"\n"
        "printf 'vFullScreen = 0\\nvWindowDisplayMode = 1000x700x32\\n' > \"$2/Config/Veltrane.cfg\"\n");
    fs::copy_file(sourcePath("Tools/install.sh"), root / "Tools/install.real.sh");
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
