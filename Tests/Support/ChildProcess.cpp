/*
 * Starts a program with posix_spawn, its standard output and error sent to two fresh files under
 * /tmp, and follows it until it ends. Whether the child has ended is decided in isRunning, which
 * reaps it with waitpid and keeps the result in status; wait polls that method, signal asks it
 * before sending, and kill and the destructor build on those two. Output is read from the files,
 * not from the process, so reading it neither waits for the child nor depends on its state.
 */
#include "Support/ChildProcess.h"

#include "Support/TemporaryDirectory.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace veltrane::test {

namespace {

// mkstemps fills in the X's in place and creates the file, so the returned name is unique and
// already exists. The suffix length, 4 for ".out", tells it where the X's end.
std::string makeOutputPath(const char* suffix) {
    std::string pattern = std::string("/tmp/veltrane-child-XXXXXX") + suffix;
    int descriptor = mkstemps(pattern.data(), static_cast<int>(std::strlen(suffix)));
    if (descriptor < 0) {
        throw std::runtime_error("Could not create an output file for a child process.");
    }
    close(descriptor);
    return pattern;
}

// Going through a map leaves one entry per key, so a value in extra replaces the inherited one
// instead of standing beside it.
std::vector<std::string> mergedEnvironment(const std::map<std::string, std::string>& extra) {
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string text = *entry;
        std::size_t equals = text.find('=');
        // The split is at the first equals sign: "A=b=c" gives the key "A" and the value "b=c".
        if (equals != std::string::npos) {
            merged[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    for (const auto& [key, value] : extra) {
        merged[key] = value;
    }
    std::vector<std::string> result;
    for (const auto& [key, value] : merged) {
        result.push_back(key + "=" + value);
    }
    return result;
}

// The pointers lead into the strings themselves, so texts must stay alive and unchanged until
// posix_spawn has returned.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    // Both argv and the environment must end with a null pointer.
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments)
    : ChildProcess(program, arguments, Options{}) {}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const Options& options)
    : outputPath(makeOutputPath(".out")), errorPath(makeOutputPath(".err")) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment = mergedEnvironment(options.environment);

    int inputPipe[2];
    // Close-on-exec keeps the pipe's own descriptors out of the child. The copy that dup2 makes on
    // descriptor 0 lacks the flag, so the child keeps just its standard input and can see the end
    // of it.
    if (pipe2(inputPipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("Could not create a pipe for a child process.");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inputPipe[0], 0);
    // No O_CREAT is needed, as makeOutputPath created both files; the mode 0 is therefore unused.
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_TRUNC, 0);
    if (!options.workingDirectory.empty()) {
        // The change of directory comes before the program is executed, so a relative program path
        // is looked up from the new directory.
        posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());
    }
    std::vector<char*> argvPointers = pointersTo(argv);
    std::vector<char*> environmentPointers = pointersTo(environment);
    int result = posix_spawn(&pid, program.c_str(), &actions, nullptr, argvPointers.data(),
                             environmentPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    close(inputPipe[0]);
    // posix_spawn returns the error number instead of setting errno, hence strerror(result).
    if (result != 0) {
        close(inputPipe[1]);
        throw std::runtime_error("Could not start \"" + program + "\": " + std::strerror(result));
    }
    if (!options.standardInput.empty()) {
        ssize_t ignored = write(inputPipe[1], options.standardInput.data(), options.standardInput.size());
        (void)ignored;
    }
    // Closing the last writing end gives the child its end of input; with no standardInput it
    // reads that end at once.
    close(inputPipe[1]);
}

// Without a status the child was not reaped yet, so kill ends it and collects it before its output
// files go.
ChildProcess::~ChildProcess() {
    if (!status && pid > 0) {
        kill();
    }
    unlink(outputPath.c_str());
    unlink(errorPath.c_str());
}

// Once status is set, waitpid is not called again: the pid was given back to the system and may
// belong to another process.
bool ChildProcess::isRunning() {
    if (status) {
        return false;
    }
    int raw = 0;
    if (waitpid(pid, &raw, WNOHANG) == pid) {
        // An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 137.
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return false;
    }
    return true;
}

// The child is looked at before the clock, so even a time-out of zero reports a child that has
// already ended.
std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (isRunning()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status;
}

void ChildProcess::signal(int signalNumber) {
    // A child that was not reaped keeps its pid, so the number cannot pass to another process
    // between this check and the signal.
    if (isRunning()) {
        ::kill(pid, signalNumber);
    }
}

void ChildProcess::kill() {
    signal(SIGKILL);
    wait(std::chrono::seconds(10));
}

std::string ChildProcess::getStandardOutput() const { return readWholeFile(outputPath); }

std::string ChildProcess::getStandardError() const { return readWholeFile(errorPath); }

// Reads both files anew every 10 ms. The text must stand whole in one of the two, and a time-out
// of zero gives false without a look.
bool ChildProcess::waitForOutput(const std::string& text, std::chrono::milliseconds timeout) const {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (getStandardOutput().find(text) != std::string::npos ||
            getStandardError().find(text) != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool waitForFileText(const std::string& path, const std::string& text,
                     std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (readWholeFile(path).find(text) != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace veltrane::test
