#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "Support/LoopbackListener.h"
#include "Support/BuildPaths.h"
#include "Support/ChildProcess.h"
#include "Support/TemporaryDirectory.h"
#include "Support/TestLock.h"

namespace veltrane::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The quick start in a copy of the tree's Tools/ and Data/, its package step
// and its build replaced: the build hands over the programs this build made
// and notes which targets it was asked for.
class QuickStartEndToEndTest : public ::testing::Test {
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
    ChildProcess& startQuickStart() {
        quickStart = std::make_unique<ChildProcess>(
            "/usr/bin/setsid", std::vector<std::string>{"bash", root / "Tools/quickstart.sh"});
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

    // The quick start uses the fixed ports of the master and the game server.
    TestLock lock{"master-port"};
    TemporaryDirectory root;
    std::unique_ptr<ChildProcess> quickStart;
};

TEST_F(QuickStartEndToEndTest, ATakenPortIsNamedBeforeAnythingIsTouched) {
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

TEST_F(QuickStartEndToEndTest, BuildsWhatItRunsAndCtrlCStopsBothPrograms) {
    const std::string masterOutput = "Installation/Logs/VeltraneMaster.out";
    fs::create_directories(root / "Installation/Logs");
    root.writeFile(masterOutput, "An earlier run.\n");
    ChildProcess& run = startQuickStart();
    ASSERT_TRUE(waitForFileText(root / "Installation/Logs/VeltraneServer.log", "Lobby entered."))
        << run.getStandardOutput() << run.getStandardError();
    EXPECT_EQ(root.readFile("built-targets"), "VeltraneServer VeltraneMaster\n");
    for (const char* step : {"Building VeltraneServer and VeltraneMaster...", "Starting the master server",
                             "Starting the game server on port 5121 (Ctrl-C stops both)..."}) {
        EXPECT_NE(run.getStandardOutput().find(step), std::string::npos) << step << run.getStandardOutput();
    }
    EXPECT_NE(run.getStandardError().find("[100%] Built target"), std::string::npos);

    ASSERT_EQ(::kill(-run.getPid(), SIGINT), 0);
    EXPECT_EQ(run.wait(), 0) << run.getStandardError();
    EXPECT_TRUE(sessionHasEnded());
    const std::string log = root.readFile("Installation/Logs/VeltraneServer.log");
    EXPECT_NE(log.find("] Quitting on SIGINT...\n"), std::string::npos) << log;
    EXPECT_TRUE(root.exists("Installation/Config/VeltraneServer.cfg"));
    const std::string output = root.readFile(masterOutput);
    EXPECT_EQ(output.rfind("An earlier run.\nListening on 127.0.0.1:5120.\n", 0), 0u) << output;
}

}  // namespace
}  // namespace veltrane::test
