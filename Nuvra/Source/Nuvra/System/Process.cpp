#include "Nuvra/System/Process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include "Nuvra/Core/Exception.h"
#include "Nuvra/Core/ExceptionManager.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"

extern char** environ;

namespace nuvra::system {

using nuvra::core::Exception;
using nuvra::core::toString;

// The end of one child, watched by a thread of its own that reaps the child as
// soon as it ends. The Process object and that thread share it, so a child may
// outlive its object.
class Process::Child {
public:
    explicit Child(pid_t pid) : pid(pid) {}

    // Starts the thread that reaps the child; throws std::system_error when it cannot.
    static void watch(const std::shared_ptr<Child>& child) {
        std::thread([child] {
            try {
                child->reap();
            } catch (const std::exception& exception) {
                nuvra::core::ExceptionManager::getInstance().handle(exception);
            }
        }).detach();
    }

    bool hasEnded() {
        std::lock_guard<std::mutex> lock(mutex);
        return ended;
    }

    void waitForEnd() {
        std::unique_lock<std::mutex> lock(mutex);
        endedCondition.wait(lock, [this] { return ended; });
    }

    // Ends the child with SIGKILL unless it has been reaped already; 0 or the errno.
    int kill() {
        std::lock_guard<std::mutex> lock(mutex);
        if (ended) {
            return 0;
        }
        if (::kill(pid, SIGKILL) != 0) {
            return errno;
        }
        killed = true;
        return 0;
    }

    // Valid once hasEnded() or waitForEnd() has returned: 0, or the errno of a failed reap.
    int getError() const { return error; }
    int getExitCode() const { return exitCode; }

private:
    // Returns once the child has ended and is reaped.
    void reap() {
        // Wait without reaping first: while the child is unreaped its identifier
        // cannot be reused, so kill() under the lock reaches this child only.
        siginfo_t information;
        int result;
        do {
            result = waitid(P_PID, pid, &information, WEXITED | WNOWAIT);
        } while (result != 0 && errno == EINTR);
        int waitError = result != 0 ? errno : 0;

        std::lock_guard<std::mutex> lock(mutex);
        int status = 0;
        if (waitError == 0 && waitpid(pid, &status, 0) != pid) {
            waitError = errno;
        }
        if (waitError != 0) {
            error = waitError;
        } else if (WIFEXITED(status)) {
            exitCode = WEXITSTATUS(status);
        } else {
            exitCode = killed && WTERMSIG(status) == SIGKILL ? 1 : 128 + WTERMSIG(status);
        }
        ended = true;
        endedCondition.notify_all();
    }

    std::mutex mutex;
    std::condition_variable endedCondition;
    const pid_t pid;
    bool ended = false;
    bool killed = false;
    int exitCode = -1;
    int error = 0;
};

namespace {

// An ended process whose parent has not yet collected its status (a zombie)
// still takes signals, but runs no more.
// Read with plain calls: the process may vanish between opening and reading,
// which fails the read with ESRCH (a stream would throw there) and means it ended.
bool hasEndedUnreaped(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return false;
    }
    char buffer[512];
    const ssize_t length = ::read(file, buffer, sizeof buffer);
    ::close(file);
    if (length <= 0) {
        return length < 0 && errno == ESRCH;
    }
    const std::string stat(buffer, static_cast<std::size_t>(length));
    // The state follows the parenthesised program name, which may itself hold blanks.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size()) {
        return false;
    }
    const char state = stat[close + 2];
    return state == 'Z' || state == 'X';
}

std::string workingDirectory(const std::string& program, const std::string& directory) {
    if (!directory.empty()) {
        return directory;
    }
    std::string parent = std::filesystem::path(program).parent_path().string();
    return parent.empty() ? "." : parent;
}

std::vector<char*> pointersTo(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (const std::string& text : texts) {
        pointers.push_back(const_cast<char*>(text.c_str()));
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Starts the program with every element as one argument, in the working
// directory, with the environment given or else ours, inheriting only
// descriptors 0 to 2. Returns 0 or the errno.
int spawn(const std::vector<std::string>& arguments, const std::string& directory,
          const std::optional<Process::Environment>& environment, pid_t& child) {
    // The child changes its directory before it executes, so a relative program
    // path has to be resolved against ours first.
    std::error_code pathError;
    std::filesystem::path program = std::filesystem::absolute(arguments.front(), pathError);
    if (pathError) {
        return pathError.value();
    }
    std::vector<char*> argumentPointers = pointersTo(arguments);
    std::vector<char*> environmentPointers;
    if (environment) {
        environmentPointers = pointersTo(*environment);
    }

    posix_spawn_file_actions_t actions;
    int result = posix_spawn_file_actions_init(&actions);
    if (result != 0) {
        return result;
    }
    std::string childDirectory = workingDirectory(arguments.front(), directory);
    result = posix_spawn_file_actions_addchdir_np(&actions, childDirectory.c_str());
    if (result == 0) {
        result = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    }
    if (result == 0) {
        result = posix_spawn(&child, program.c_str(), &actions, nullptr, argumentPointers.data(),
                             environment ? environmentPointers.data() : environ);
    }
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

// Blocks until the process behind the descriptor has ended; 0 or the errno.
int awaitEnd(int processDescriptor) {
    pollfd entry{processDescriptor, POLLIN, 0};
    while (poll(&entry, 1, -1) < 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

// Through syscall(): this C library's header for the process descriptor calls
// declares them without C linkage, so C++ cannot link against them.
int openProcessDescriptor(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

int killThroughDescriptor(int processDescriptor) {
    return static_cast<int>(syscall(SYS_pidfd_send_signal, processDescriptor, SIGKILL, nullptr, 0));
}

std::string errorText(int error) {
    errno = error;
    return getLastErrorText();
}

}  // namespace

Process::Process(const std::vector<std::string>& arguments, const std::string& directory, bool,
                 const std::optional<Environment>& environment)
    : exitCode(-1), pid(0), terminatedOnDestruction(false) {
    if (arguments.empty()) {
        throw Exception(NUVRA_ERROR_TEXT("Could not start \"\": " + errorText(EINVAL)), false);
    }
    pid_t child = 0;
    int error = spawn(arguments, directory, environment, child);
    if (error != 0) {
        throw Exception(
            NUVRA_ERROR_TEXT("Could not start \"" + arguments.front() + "\": " + errorText(error)), false);
    }
    auto watched = std::make_shared<Child>(child);
    try {
        Child::watch(watched);
    } catch (const std::system_error& failure) {
        // Without its watcher the child would be left unreaped.
        ::kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        throw Exception(NUVRA_ERROR_TEXT("Could not start \"" + arguments.front() +
                                         "\": " + errorText(failure.code().value())),
                        false);
    }
    handle = watched;
    pid = child;
}

Process::~Process() {
    if (terminatedOnDestruction) {
        try {
            terminate(true);
        } catch (const Exception&) {
            // A destructor cannot report; the child then runs on as without the flag.
        }
    }
}

pid_t Process::getPid() const { return pid; }

int Process::getExitCode() const { return exitCode; }

bool Process::isRunning() {
    if (pid <= 0) {
        return false;
    }
    if (!handle->hasEnded()) {
        return true;
    }
    if (handle->getError() != 0) {
        throw Exception(NUVRA_ERROR_TEXT("Could not get return status of \"" + toString(pid) +
                                         "\": " + errorText(handle->getError())),
                        false);
    }
    recordEnd();
    return false;
}

void Process::wait() {
    if (pid <= 0) {
        return;
    }
    handle->waitForEnd();
    if (handle->getError() != 0) {
        throw Exception(NUVRA_ERROR_TEXT("Waiting for \"" + toString(pid) +
                                         "\" failed: " + errorText(handle->getError())),
                        false);
    }
    recordEnd();
}

void Process::terminate(bool wait) {
    if (!isRunning()) {
        return;
    }
    int error = handle->kill();
    if (error != 0) {
        throw Exception(
            NUVRA_ERROR_TEXT("Could not terminate \"" + toString(pid) + "\": " + errorText(error)), false);
    }
    if (wait) {
        this->wait();
    }
}

bool Process::isTerminatedOnDestruction() const { return terminatedOnDestruction; }

void Process::setTerminatedOnDestruction(bool terminatedOnDestruction) {
    this->terminatedOnDestruction = terminatedOnDestruction;
}

void Process::recordEnd() {
    exitCode = handle->getExitCode();
    handle.reset();
    pid = 0;
}

pid_t Process::getCurrentPid() { return getpid(); }

bool Process::isRunning(pid_t pid) { return pid > 0 && ::kill(pid, 0) == 0 && !hasEndedUnreaped(pid); }

void Process::wait(pid_t pid) {
    if (pid <= 0) {
        return;
    }
    int descriptor = openProcessDescriptor(pid);
    int error = descriptor < 0 ? errno : awaitEnd(descriptor);
    if (descriptor >= 0) {
        close(descriptor);
    }
    if (error != 0) {
        throw Exception(NUVRA_ERROR_TEXT("Waiting for \"" + toString(pid) + "\" failed: " + errorText(error)),
                        false);
    }
}

void Process::terminate(pid_t pid, bool wait) {
    if (!isRunning(pid)) {
        return;
    }
    // One descriptor for the signal and the wait: the process may be reaped the
    // moment it ends, and its identifier could then name another process.
    int descriptor = openProcessDescriptor(pid);
    int error = descriptor < 0 ? errno : killThroughDescriptor(descriptor) == 0 ? 0 : errno;
    int waitError = descriptor >= 0 && error == 0 && wait ? awaitEnd(descriptor) : 0;
    if (descriptor >= 0) {
        close(descriptor);
    }
    if (error != 0) {
        throw Exception(
            NUVRA_ERROR_TEXT("Could not terminate \"" + toString(pid) + "\": " + errorText(error)), false);
    }
    if (waitError != 0) {
        throw Exception(
            NUVRA_ERROR_TEXT("Waiting for \"" + toString(pid) + "\" failed: " + errorText(waitError)), false);
    }
}

unsigned int Process::count(const std::string& path) {
    std::unique_ptr<DIR, int (*)(DIR*)> processes(opendir("/proc"), closedir);
    if (!processes) {
        int error = errno;
        throw Exception(NUVRA_ERROR_TEXT("Counting \"" + path + "\" failed: " + errorText(error)), false);
    }
    const std::string deletedMark = " (deleted)";
    unsigned int found = 0;
    while (const dirent* entry = readdir(processes.get())) {
        if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0]))) {
            continue;
        }
        // Kernel threads, processes that just ended and those of other users have
        // no program file we may read; they are not counted.
        std::error_code error;
        std::string program =
            std::filesystem::read_symlink(std::string("/proc/") + entry->d_name + "/exe", error).string();
        if (error) {
            continue;
        }
        // A program file replaced while its processes run still counts as theirs.
        if (program.size() > deletedMark.size() &&
            program.compare(program.size() - deletedMark.size(), deletedMark.size(), deletedMark) == 0) {
            program.erase(program.size() - deletedMark.size());
        }
        if (program == path) {
            ++found;
        }
    }
    return found;
}

Process::Environment Process::getEnvironment() {
    Environment entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        entries.emplace_back(*entry);
    }
    return entries;
}

pid_t Process::start(const std::vector<std::string>& arguments, const std::string& directory) {
    Process process(arguments, directory, false);
    return process.getPid();
}

std::string getLastErrorText() {
    int error = errno;
    char buffer[256];
    return std::string(strerror_r(error, buffer, sizeof buffer)) + "\n";
}

}  // namespace nuvra::system
