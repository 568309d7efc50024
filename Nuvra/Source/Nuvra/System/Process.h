#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nuvra::system {

// A child process started from a program path and its arguments. Each element
// reaches the child as one argument; no shell is involved. Failures throw an
// unlogged nuvra::core::Exception whose text has the form of a logged error line.
//
// Every child is reaped as soon as it ends, also once its Process object is
// gone, so an ended child never reads as running and leaves no zombie.
class Process {
public:
    using Environment = std::vector<std::string>;

    // arguments: the program's path, then its arguments. directory: the child's
    // working directory; empty selects the directory of the program file. The
    // flag is not used: termination on destruction is set only through
    // setTerminatedOnDestruction. environment: the child's whole environment,
    // "NAME=value" entries; without one the child gets this program's. Handing
    // it over here spares the parent setenv, which other threads may race.
    Process(const std::vector<std::string>& arguments, const std::string& directory, bool unused,
            const std::optional<Environment>& environment = std::nullopt);
    // Leaves the child running unless termination on destruction is set.
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // 0 once the end of the child has been observed.
    pid_t getPid() const;
    // -1 until the end of the child has been observed; then its exit status,
    // 128 plus the signal for a child ended by a signal, 1 after terminate().
    int getExitCode() const;
    bool isRunning();
    void wait();
    void terminate(bool wait);
    bool isTerminatedOnDestruction() const;
    void setTerminatedOnDestruction(bool terminatedOnDestruction);

    static pid_t getCurrentPid();
    // Whether a process of this identifier runs and may be signalled by us;
    // one that has ended but not yet been collected by its parent does not.
    static bool isRunning(pid_t pid);
    static void wait(pid_t pid);
    static void terminate(pid_t pid, bool wait);
    // The number of running processes whose program file is exactly this path.
    static unsigned int count(const std::string& path);
    // This program's environment as "NAME=value" entries, to build a child's from.
    static Environment getEnvironment();
    // Starts a child that runs on its own and returns its identifier.
    static pid_t start(const std::vector<std::string>& arguments, const std::string& directory);

private:
    class Child;

    // Takes over the ended child's status and lets go of it.
    void recordEnd();

    int exitCode;
    std::shared_ptr<Child> handle;
    pid_t pid;
    bool terminatedOnDestruction;
};

// The system's text for the calling thread's errno, ending with a line feed.
std::string getLastErrorText();

}  // namespace nuvra::system
