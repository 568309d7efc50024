/*
 * Runs the server manager against a stub program placed in a temporary working directory, and
 * compares what the stub reports with what the manager, the process manager and the process
 * registry say. A test makes its stub first, calls start, and then waits for the stub or polls
 * isReady, because start returns before the server has registered. The fixture supplies a free
 * port, a lock on the registry and the cleanup of whatever server is left.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Nuvra/Core/Exception.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Core/Tests/CapturedLog.h"
#include "Nuvra/System/ArgumentManager.h"
#include "Nuvra/System/Process.h"
#include "Nuvra/System/ProcessManager.h"
#include "Support/InstallationTree.h"
#include "Support/ServerStub.h"
#include "Support/TemporaryDirectory.h"
#include "Support/TestLock.h"
#include "Veltrane/Client/Core/ServerManager.h"
#include "Veltrane/Shared/Core/ProcessControl.h"

namespace veltrane::client::core {
namespace {

using nuvra::core::Singleton;
using nuvra::system::Process;
using test::ServerStub;

const std::string FORCING = "Forcing termination of server process...";

// A client's working directory holding the stand-in server; the registry's
// server slot is the machine's, so the test holds it alone.
class ServerManagerTest : public ::testing::Test {
protected:
    ServerManagerTest() {
        // The server is started from the working directory, so this is what makes the manager find
        // the stub. The members, the original directory among them, are already initialised when
        // this body runs.
        std::filesystem::current_path(binaries.getPath());
        Singleton<nuvra::core::StringManager>::getInstance().set("gServerPort", port);
    }

    ~ServerManagerTest() override {
        // The manager's own end does not stop a server, so it is ended here. This body runs before
        // the members are destroyed, so the server is gone and the directory left before the
        // temporary directory is removed and the lock released.
        manager().terminate();
        std::filesystem::current_path(originalDirectory);
    }

    static ServerManager& manager() { return Singleton<ServerManager>::getInstance(); }
    static Process* server() {
        // A null from find stays null through the cast, and the tests read it as no server being
        // kept.
        return static_cast<Process*>(Singleton<nuvra::system::ProcessManager>::getInstance().find("Server"));
    }
    static bool contains(const std::vector<std::string>& entries, const std::string& part) {
        return std::any_of(entries.begin(), entries.end(),
                           [&](const std::string& entry) { return entry.find(part) != std::string::npos; });
    }
    static long countForcing(const nuvra::core::test::CapturedLog& log) {
        const std::vector<std::string> entries = log.getEntries();
        return std::count_if(entries.begin(), entries.end(), [](const std::string& entry) {
            return entry.find(FORCING) != std::string::npos;
        });
    }
    // Polls as a caller does, until it is ready or the wait is over.
    static bool becomesReady() {
        // Up to 3000 passes with a sleep of at least 1 ms each, so a server that never becomes
        // ready costs at least three seconds before the answer is false.
        for (int pass = 0; pass < 3000; ++pass) {
            if (manager().isReady()) {
                return true;
            }
            usleep(1000);
        }
        return false;
    }

    // Declared first, so it is taken before the other members are set up and released after all of
    // them are gone.
    test::TestLock registry{"VeltraneProcessControl"};
    const std::string port = std::to_string(test::findFreePort());
    test::TemporaryDirectory binaries;
    std::filesystem::path originalDirectory = std::filesystem::current_path();
};

TEST_F(ServerManagerTest, SinglePlayerStartsTheServerFromHereWithoutAnyPassword) {
    ServerStub stub(binaries.getPath(), {});
    // Put into the client's own environment to show that it is not passed on. It has to be there
    // before start, and it is removed before the first assertion that can leave the test, so that
    // later tests do not inherit it.
    setenv("VELTRANE_ACCOUNT_PASSWORD", "the client's own", 1);
    manager().start("", "", true);
    unsetenv("VELTRANE_ACCOUNT_PASSWORD");
    ASSERT_TRUE(stub.waitFor("registered"));
    // With an empty password the option stands on the command line with nothing after it; the
    // hosted game below, which has a password, must not show the option at all.
    EXPECT_EQ(stub.getArguments(),
              (std::vector<std::string>{"VeltraneServer",
                                        "--account-name=", "--account-password=", "--port=" + port,
                                        "--loopback-only", "--no-update", "--no-dedicated", "--run"}));
    // Compared in canonical form, so a symbolic link on the way to the temporary directory makes
    // no difference.
    EXPECT_EQ(stub.getDirectory(), std::filesystem::canonical(binaries.getPath()).string());
    EXPECT_FALSE(contains(stub.getVariables(), "VELTRANE_ACCOUNT_PASSWORD"));
    // The rest of the client's environment must still reach the server; only the password variable
    // is taken out.
    EXPECT_TRUE(contains(stub.getVariables(), "PATH="));
}

TEST_F(ServerManagerTest, AHostedGameHandsThePasswordOnlyThroughTheEnvironment) {
    ServerStub stub(binaries.getPath(), {});
    auto& arguments = Singleton<nuvra::system::ArgumentManager>::getInstance();
    arguments.addOption("development", "", "", false);
    std::string development = "--development";
    // The argument array needs writable characters, so the option lives in a string that outlasts
    // both calls to setArguments.
    char* argv[] = {const_cast<char*>("Veltrane"), development.data()};
    arguments.setArguments(2, argv);
    arguments.set();
    manager().start("Ann Lee", "c2FzqvD0TBcdh4l=", false);
    // A count of 1 leaves only the program name, which drops the development option from the
    // shared argument manager. This must follow start, since the option has to be set when the
    // server's command line is made.
    arguments.setArguments(1, argv);
    arguments.set();
    ASSERT_TRUE(stub.waitFor("registered"));
    EXPECT_EQ(stub.getArguments(),
              (std::vector<std::string>{"VeltraneServer", "--account-name=Ann Lee", "--development",
                                        "--port=" + port, "--no-update", "--no-dedicated", "--run"}));
    std::vector<std::string> variables = stub.getVariables();
    // Whole entries are compared, so the hash must arrive unaltered, its final "=" included, and
    // exactly once.
    EXPECT_EQ(std::count(variables.begin(), variables.end(), "VELTRANE_ACCOUNT_PASSWORD=c2FzqvD0TBcdh4l="),
              1);
}

TEST_F(ServerManagerTest, ReadyOnlyWhileTheServerRunsAndHoldsTheServerSlot) {
    EXPECT_FALSE(manager().isReady());
    ServerStub late(binaries.getPath(), {"on-file", true, false});
    manager().start("", "", true);
    ASSERT_TRUE(late.waitFor("listening " + port));
    // The server already listens on its port but has not registered yet, which shows that a
    // running process alone does not count as ready.
    EXPECT_FALSE(manager().isReady());
    late.allowRegistration();
    EXPECT_TRUE(becomesReady());
    EXPECT_TRUE(Singleton<shared::core::ProcessControl>::getInstance().isServer(
        static_cast<unsigned int>(late.getPid())));

    // Registered, then gone: never ready, and ending it finds nothing to force.
    ServerStub gone(binaries.getPath(), {"at-once", false, true});
    // Opened before the second start, so it also catches the warning given when that start ends
    // the late server.
    nuvra::core::test::CapturedLog log;
    manager().start("", "", true);
    ASSERT_TRUE(gone.waitFor("registered"));
    // Waiting for the end first makes sure that the answer below comes from a server that has
    // left, not from one still starting.
    ASSERT_TRUE(test::hasEnded(gone.getPid()));
    EXPECT_FALSE(becomesReady());
    // The one entry belongs to the late server, which was still running when start ended it. The
    // server that left by itself must add none, so the count is still 1 after terminate.
    EXPECT_EQ(countForcing(log), 1);
    manager().terminate();
    EXPECT_EQ(server(), nullptr);
    EXPECT_EQ(countForcing(log), 1);
}

TEST_F(ServerManagerTest, ANewStartEndsTheRunningServerAndLeavesOneWithoutZombie) {
    ServerStub stub(binaries.getPath(), {});
    manager().start("", "", true);
    ASSERT_TRUE(becomesReady());
    // Kept now, because after the second start the same stub reports the new server's process.
    const pid_t first = stub.getPid();
    nuvra::core::test::CapturedLog log;
    manager().start("", "", true);
    EXPECT_TRUE(contains(log.getEntries(), "ServerManager::terminate(): Warning: " + FORCING));
    // Checked without any waiting, so the old server must have ended by the time start returns.
    // The next two checks add that it was reaped and no longer holds the registry's server slot.
    EXPECT_FALSE(Process::isRunning(first));
    EXPECT_FALSE(test::hasZombieChild(getpid()));
    EXPECT_FALSE(
        Singleton<shared::core::ProcessControl>::getInstance().isServer(static_cast<unsigned int>(first)));
    ASSERT_TRUE(becomesReady());
    EXPECT_NE(stub.getPid(), first);
    ASSERT_NE(server(), nullptr);
    EXPECT_EQ(server()->getPid(), stub.getPid());
}

TEST_F(ServerManagerTest, AMissingProgramThrowsAfterEndingTheOldServerAndLeavesNone) {
    ServerStub stub(binaries.getPath(), {});
    manager().start("", "", true);
    ASSERT_TRUE(becomesReady());
    const pid_t first = stub.getPid();
    // Removing the file does not stop the server already running from it; only the next launch
    // fails.
    std::filesystem::remove(binaries / "VeltraneServer");
    try {
        manager().start("", "", true);
        // Reached only when start returns normally, which would otherwise let the test pass
        // without checking the error.
        ADD_FAILURE() << "no exception";
    } catch (const nuvra::core::Exception& failure) {
        EXPECT_NE(std::string(failure.what()).find("Could not start \"VeltraneServer\": No such file"),
                  std::string::npos)
            << failure.what();
    }
    // The old server is ended before the new launch is tried, so a failed start leaves neither of
    // them, and the process manager keeps no entry for the one that failed.
    EXPECT_FALSE(Process::isRunning(first));
    EXPECT_EQ(server(), nullptr);
    EXPECT_FALSE(manager().isReady());
}

}  // namespace
}  // namespace veltrane::client::core
