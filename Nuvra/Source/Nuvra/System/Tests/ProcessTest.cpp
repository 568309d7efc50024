/*
 * Starts real children, among them a test program that writes what it sees of itself to a report
 * file, and checks what they receive, how their end is noticed and how they are ended. A Process
 * object keeps its child's pid until the end has been observed, then only the exit code. The
 * static functions work on bare pids, also for processes that are not children of this one. Ends
 * that nobody waits for are polled with a time limit.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "Nuvra/Core/Exception.h"
#include "Nuvra/Core/Tests/CapturedLog.h"
#include "Nuvra/System/Process.h"
#include "Support/TemporaryDirectory.h"

namespace nuvra::system {
namespace {

using std::chrono::milliseconds;
using veltrane::test::TemporaryDirectory;

// The build defines the macro as the path of the test program.
const std::string testProgram = PROCESS_TEST_PROGRAM;

// Polls every 5 ms until the condition holds or the time is up. The condition is tested before the
// deadline, so it runs at least once even with a zero timeout. It may have side effects:
// isRunning() also collects an ended child.
bool eventually(const std::function<bool()>& condition, milliseconds timeout = milliseconds(5000)) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(milliseconds(5));
    }
    return true;
}

// What the test program found about itself.
struct Report {
    std::string directory;
    std::vector<int> descriptors;
    std::vector<std::string> arguments;
    std::vector<std::string> variables;
};

// Each line is a kind, a blank and a value, split at the first blank only: "variable X=a b" gives
// the value "X=a b". Any kind not named here counts as an argument. A line without a blank makes
// the second substr() throw, and a value holding a line break would be split.
Report readReport(const std::string& path) {
    Report report;
    std::istringstream lines(veltrane::test::readWholeFile(path));
    std::string line;
    while (std::getline(lines, line)) {
        std::string kind = line.substr(0, line.find(' '));
        std::string value = line.substr(kind.size() + 1);
        if (kind == "directory") {
            report.directory = value;
        } else if (kind == "descriptor") {
            report.descriptors.push_back(std::stoi(value));
        } else if (kind == "variable") {
            report.variables.push_back(value);
        } else {
            report.arguments.push_back(value);
        }
    }
    return report;
}

// Runs the test program to its end and returns its report.
class ProcessReportTest : public ::testing::Test {
protected:
    ProcessReportTest() : reportPath(temporary / "report") {
        // Children inherit this variable and learn from it where to write the report.
        setenv("PROCESS_TEST_REPORT", reportPath.c_str(), 1);
    }

    ~ProcessReportTest() override {
        unsetenv("PROCESS_TEST_REPORT");
        // Leaves the temporary directory before the member destructors remove it.
        std::filesystem::current_path(originalDirectory);
    }

    // Without an environment the child inherits ours. The report is complete only after the child
    // has ended, so it is read after wait(). Each run reads the same path, so runs must follow one
    // another.
    Report run(const std::vector<std::string>& arguments, const std::string& directory,
               const std::optional<Process::Environment>& environment = std::nullopt) {
        Process process(arguments, directory, false, environment);
        process.wait();
        EXPECT_EQ(process.getExitCode(), 0);
        return readReport(reportPath);
    }

    // Has to be declared before reportPath, which is built from it.
    TemporaryDirectory temporary;
    std::string reportPath;
    std::filesystem::path originalDirectory = std::filesystem::current_path();
};

TEST_F(ProcessReportTest, EveryElementReachesTheChildAsOneArgumentAndNoDescriptorLeaks) {
    // Opened without the close-on-exec flag, so a child would inherit it unless Process prevents
    // that.
    int socketDescriptor = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(socketDescriptor, 3);
    Report report = run({testProgram, "a b", "say \"hi\"", "--x=1"}, "");
    close(socketDescriptor);

    // The program's own path is not part of the reported arguments.
    EXPECT_EQ(report.arguments, (std::vector<std::string>{"a b", "say \"hi\"", "--x=1"}));
    // Only standard input, output and error may be open in the child.
    for (int descriptor : report.descriptors) {
        EXPECT_LT(descriptor, 3);
    }
}

TEST_F(ProcessReportTest, ChildGetsOurEnvironmentOrExactlyTheOneGiven) {
    setenv("PROCESS_TEST_SECRET", "inherited", 1);
    // The comparison is exact, including the order of the variables.
    EXPECT_EQ(run({testProgram}, "").variables, (std::vector<std::string>{"PROCESS_TEST_REPORT=" + reportPath,
                                                                          "PROCESS_TEST_SECRET=inherited"}));
    Process::Environment ours = Process::getEnvironment();
    EXPECT_NE(std::find(ours.begin(), ours.end(), "PROCESS_TEST_SECRET=inherited"), ours.end());

    // Without our SECRET, with a value holding blanks and "=" as it is.
    Process::Environment given = {"PROCESS_TEST_REPORT=" + reportPath, "PROCESS_TEST_VALUE=a b=c"};
    // The secret is still set in this process, so its absence shows that nothing is merged in. The
    // report path has to be passed along, or the child would not know where to write.
    EXPECT_EQ(run({testProgram}, "", given).variables, given);
    // The environment is shared by all tests of this process.
    unsetenv("PROCESS_TEST_SECRET");
}

TEST_F(ProcessReportTest, ChildRunsInTheChosenWorkingDirectory) {
    std::filesystem::create_directory(temporary / "bin");
    std::filesystem::create_directory(temporary / "work");
    std::filesystem::create_symlink(testProgram, temporary / "bin/Program");
    // The parent changes to parentDirectory, starts program with directory as the chosen working
    // directory, and the child must report expected.
    struct DirectoryCase {
        std::string parentDirectory;
        std::string program;
        std::string directory;
        std::string expected;
    };
    // An empty directory means the one holding the program: "../bin/Program" started from work
    // runs in bin. Relative paths count from the parent's directory, so in the third case
    // "Program" is found in bin although the child then runs in work.
    const DirectoryCase cases[] = {
        {"work", "../bin/Program", "", "bin"},
        {"bin", "Program", "", "bin"},
        {"bin", "Program", "../work", "work"},
        {"work", temporary / "bin/Program", temporary / "work", "work"},
    };
    for (const DirectoryCase& directoryCase : cases) {
        SCOPED_TRACE(directoryCase.program + " in \"" + directoryCase.directory + "\"");
        std::filesystem::current_path(temporary / directoryCase.parentDirectory);
        Report report = run({directoryCase.program}, directoryCase.directory);
        // Resolves symbolic links in the temporary path, so that it compares equal to the real
        // directory the child reports.
        EXPECT_EQ(report.directory, std::filesystem::canonical(temporary / directoryCase.expected).string());
    }
}

TEST(ProcessTest, FailedStartThrowsAnUnloggedErrorWithTheSystemsText) {
    struct StartCase {
        std::vector<std::string> arguments;
        std::string directory;
        std::string message;
    };
    // A missing working directory is reported under the program's name, not its own. An empty
    // argument list has to be refused with an error instead of reading a first element.
    const StartCase cases[] = {
        {{"/no/such/program"}, "", "Could not start \"/no/such/program\": No such file or directory\n"},
        {{testProgram, "--x=1"},
         "/no/such/directory",
         "Could not start \"" + testProgram + "\": No such file or directory\n"},
        {{}, "", "Could not start \"\": Invalid argument\n"},
    };
    for (const StartCase& start : cases) {
        SCOPED_TRACE(start.message);
        core::test::CapturedLog log;
        try {
            Process process(start.arguments, start.directory, false);
            ADD_FAILURE() << "started";
        } catch (const core::Exception& exception) {
            std::string text = exception.what();
            EXPECT_FALSE(exception.isLogged());
            // rfind() with position 0 matches only at the start of the text.
            EXPECT_EQ(text.rfind("Process.cpp(", 0), 0u) << text;
            EXPECT_NE(text.find("nuvra::system::Process::Process("), std::string::npos) << text;
            EXPECT_NE(text.find(": Error: " + start.message), std::string::npos) << text;
        }
        EXPECT_TRUE(log.getEntries().empty());
    }
}

TEST(ProcessTest, EndedChildIsObservedOnceAndThenLeftAlone) {
    Process process({"/bin/sh", "-c", "exit 3"}, "", false);
    pid_t pid = process.getPid();
    ASSERT_GT(pid, 0);
    // The code stays -1 until the end has been observed, even if the shell has already exited.
    EXPECT_EQ(process.getExitCode(), -1);
    // The call that first returns false also collects the child and stores its exit code.
    ASSERT_TRUE(eventually([&process] { return !process.isRunning(); }));

    EXPECT_FALSE(Process::isRunning(pid));
    // The pid is cleared because the system may give it to another process.
    EXPECT_EQ(process.getPid(), 0);
    EXPECT_EQ(process.getExitCode(), 3);

    // With no pid left, these calls have nothing to wait for or signal, and the stored code stays
    // as it was.
    EXPECT_FALSE(process.isRunning());
    process.wait();
    process.terminate(true);
    EXPECT_EQ(process.getExitCode(), 3);
}

TEST(ProcessTest, TerminateEndsTheChildWithExitCodeOne) {
    Process waited({"/bin/sleep", "30"}, "", false);
    pid_t waitedPid = waited.getPid();
    // Waiting makes the end visible at once, so the checks below need no polling.
    waited.terminate(true);
    EXPECT_EQ(waited.getPid(), 0);
    EXPECT_EQ(waited.getExitCode(), 1);
    EXPECT_FALSE(Process::isRunning(waitedPid));

    // Without waiting the child is still this process's to reap.
    Process notWaited({"/bin/sleep", "30"}, "", false);
    notWaited.terminate(false);
    // The pid is kept until the polling below has seen the child end.
    EXPECT_NE(notWaited.getPid(), 0);
    EXPECT_TRUE(eventually([&notWaited] { return !notWaited.isRunning(); }));
    EXPECT_EQ(notWaited.getExitCode(), 1);
}

TEST(ProcessTest, DestroyingTheObjectEndsTheChildOnlyWhenAskedTo) {
    for (bool terminatedOnDestruction : {false, true}) {
        SCOPED_TRACE(terminatedOnDestruction);
        pid_t pid = 0;
        {
            Process process({"/bin/sleep", "30"}, "", true);
            // The third constructor argument is true here and does not switch this on.
            EXPECT_FALSE(process.isTerminatedOnDestruction());
            process.setTerminatedOnDestruction(terminatedOnDestruction);
            EXPECT_EQ(process.isTerminatedOnDestruction(), terminatedOnDestruction);
            // Kept outside the block, because the child is checked after its object is gone.
            pid = process.getPid();
        }
        // Checked without polling: when asked to, the destructor must not return before the child
        // has ended.
        EXPECT_EQ(Process::isRunning(pid), !terminatedOnDestruction);
        // Ends the child that was left running; for the other case the pid no longer names one.
        Process::terminate(pid, true);
        EXPECT_TRUE(eventually([pid] { return !Process::isRunning(pid); }));
    }
}

TEST(ProcessTest, StartedChildRunsOnAndIsReapedWhenItEnds) {
    // No Process object exists for this child, so only the static functions can follow it.
    pid_t pid = Process::start({"/bin/sleep", "0.3"}, "");
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(Process::isRunning(pid));
    // Left unreaped, the ended child would go on answering as running.
    EXPECT_TRUE(eventually([pid] { return !Process::isRunning(pid); }));

    pid_t waited = Process::start({"/bin/sleep", "0.3"}, "");
    auto before = std::chrono::steady_clock::now();
    Process::wait(waited);
    // The child sleeps 300 ms, but part of that may pass before the clock is read, so the bound
    // leaves 100 ms of slack.
    EXPECT_GE(std::chrono::steady_clock::now() - before, milliseconds(200));

    pid_t terminated = Process::start({"/bin/sleep", "30"}, "");
    Process::terminate(terminated, true);
    EXPECT_TRUE(eventually([terminated] { return !Process::isRunning(terminated); }));
}

TEST(ProcessTest, StaticWaitFollowsAProcessThatIsNotOurChild) {
    TemporaryDirectory temporary;
    std::string pidFile = temporary / "pid";
    // The shell's own child, which the shell reaps.
    Process shell({"/bin/sh", "-c", "sleep 0.4 & echo $! > " + pidFile + "; wait"}, "", false);
    std::string pidText;
    // The file appears some time after the shell starts. The condition keeps what it read, so
    // pidText is filled once this succeeds.
    ASSERT_TRUE(eventually([&] { return !(pidText = temporary.readFile("pid")).empty(); }));
    pid_t grandchild = std::stoi(pidText);

    auto before = std::chrono::steady_clock::now();
    Process::wait(grandchild);
    // The sleep of 400 ms began before its pid was read, so only half of it is demanded.
    EXPECT_GE(std::chrono::steady_clock::now() - before, milliseconds(200));
    shell.wait();
}

TEST(ProcessTest, AnEndedChildNotYetCollectedIsNoRunningProcess) {
    // A registry entry of a killed server that its parent has not collected
    // yet must not keep the slot: such a zombie still takes signals.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Ends the copy at once, without running exit handlers or flushing buffers inherited from
        // the test process.
        _exit(0);
    }
    EXPECT_TRUE(eventually([child] { return !Process::isRunning(child); }));
    // Signal 0 only tests whether the pid exists. It still does, so isRunning() has to look at
    // more than whether a signal can be sent.
    EXPECT_EQ(::kill(child, 0), 0);
    int status = 0;
    // Succeeds only if isRunning() left the child uncollected; it also removes the zombie.
    EXPECT_EQ(waitpid(child, &status, 0), child);
}

TEST(ProcessTest, StaticOperationsIgnoreIdentifiersWithoutProcess) {
    // To kill() these are process groups: 0 is the caller's own, so passing it on would end the
    // test run itself.
    for (pid_t pid : {0, -5}) {
        EXPECT_FALSE(Process::isRunning(pid));
        Process::terminate(pid, true);
        Process::wait(pid);
    }
    EXPECT_EQ(Process::getCurrentPid(), getpid());
    EXPECT_TRUE(Process::isRunning(getpid()));

    try {
        // INT_MAX lies above the highest pid Linux hands out, so no process can have it. Unlike 0
        // and -5, which are ignored, it has to throw.
        Process::wait(INT_MAX);
        ADD_FAILURE() << "waited";
    } catch (const core::Exception& exception) {
        EXPECT_FALSE(exception.isLogged());
        EXPECT_NE(std::string(exception.what())
                      .find(": Error: Waiting for \"2147483647\" failed: No such process\n"),
                  std::string::npos)
            << exception.what();
    }
}

TEST(ProcessTest, CountMatchesTheExactProgramPath) {
    TemporaryDirectory temporary;
    // A private copy has a path of its own, so processes running the test program elsewhere do not
    // disturb the count.
    std::string copy = temporary / "CountedProgram";
    std::filesystem::copy_file(testProgram, copy);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    Process first({copy, "--linger"}, "", false);
    Process second({copy, "--linger"}, "", false);

    // Counted without polling, so each child must already be running the program when its
    // constructor returns.
    EXPECT_EQ(Process::count(copy), 2u);
    // Neither the bare file name nor a path in different case may match.
    EXPECT_EQ(Process::count("CountedProgram"), 0u);
    EXPECT_EQ(Process::count(temporary / "countedprogram"), 0u);
    // A program file replaced while it runs still belongs to its processes.
    std::filesystem::remove(copy);
    EXPECT_EQ(Process::count(copy), 2u);

    // Both calls wait for their child, so the count can be checked right away.
    first.terminate(true);
    second.terminate(true);
    EXPECT_EQ(Process::count(copy), 0u);
}

}  // namespace
}  // namespace nuvra::system
