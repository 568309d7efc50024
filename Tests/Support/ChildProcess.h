#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace veltrane::test {

// A program started by a test with posix_spawn: its standard output and error
// go to files, so a test can read them while it runs and after it ended. The
// destructor kills a child that still runs.
class ChildProcess {
public:
    struct Options {
        std::string workingDirectory;                  // empty: the test's own
        std::map<std::string, std::string> environment;  // added to the test's own
        std::string standardInput;                     // written to the child's stdin, then closed
    };

    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const Options& options);
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t getPid() const { return pid; }
    bool isRunning();
    // The exit status (0-255), 128 + signal for a killed child, or nothing on time-out.
    std::optional<int> wait(std::chrono::milliseconds timeout = std::chrono::seconds(60));
    void signal(int signalNumber);
    void kill();

    std::string getStandardOutput() const;
    std::string getStandardError() const;
    // Waits until the standard output (or error) holds the text; false on time-out.
    bool waitForOutput(const std::string& text,
                       std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

private:
    pid_t pid = -1;
    std::optional<int> status;
    std::string outputPath;
    std::string errorPath;
};

// Waits until a file holds the text (a program's log, say); false on time-out.
bool waitForFileText(const std::string& path, const std::string& text,
                     std::chrono::milliseconds timeout = std::chrono::seconds(30));

}  // namespace veltrane::test
