/*
 * Installs the stub program and deals with it only through files in the binaries directory: a
 * configuration written before it starts, a file that lets it register, and the record it leaves.
 * The getters and waitFor all go through read(), which parses the record anew at each call, so
 * answers can change while the stub runs. The two free functions at the end look at processes
 * through the kernel instead and need no stub.
 */
#include "Support/ServerStub.h"

#include <cctype>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Support/BuildPaths.h"
#include "Support/TemporaryDirectory.h"
#include "Support/TextLines.h"

namespace veltrane::test {

ServerStub::ServerStub(const std::string& binariesDirectory, const Behaviour& behaviour)
    : directory(binariesDirectory) {
    const std::filesystem::path installed = directory + "/VeltraneServer";
    // copy_file throws when its target exists, so whatever was installed under that name has to go
    // first.
    std::filesystem::remove(installed);
    // A fresh record: what a test reads is of the starts after this.
    std::filesystem::remove(directory + "/StubServer.record");
    std::filesystem::copy_file(programPath("VeltraneStubServer"), installed);
    std::ofstream(directory + "/StubServer.cfg")
        << "register = " << behaviour.registration << "\nlisten = " << (behaviour.listens ? 1 : 0)
        << "\nexit = " << (behaviour.exits ? 1 : 0) << "\n";
}

void ServerStub::allowRegistration() const { std::ofstream(directory + "/StubServer.register") << "\n"; }

pid_t ServerStub::getPid() const {
    std::vector<std::string> pid = read("pid");
    return pid.empty() ? 0 : static_cast<pid_t>(std::stol(pid.front()));
}

std::string ServerStub::getDirectory() const {
    std::vector<std::string> found = read("directory");
    return found.empty() ? "" : found.front();
}

std::vector<std::string> ServerStub::getArguments() const { return read("argument"); }

std::vector<std::string> ServerStub::getVariables() const { return read("variable"); }

std::vector<std::string> ServerStub::getFrames() const { return read("frame"); }

// Splits the line at its first space: "frame 1D 00" looks among the values of kind "frame" for
// exactly "1D 00". A part of a value does not match, and a line without a space waits for an empty
// value.
bool ServerStub::waitFor(const std::string& line, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const std::string kind = line.substr(0, line.find(' '));
    const std::string value = line.size() > kind.size() ? line.substr(kind.size() + 1) : "";
    for (;;) {
        for (const std::string& found : read(kind)) {
            if (found == value) {
                return true;
            }
        }
        // Tested after the record has been read, so even a timeout of zero looks once.
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::vector<std::string> ServerStub::read(const std::string& kind) const {
    const std::string path = directory + "/StubServer.record";
    // Before the stub has written anything there is no file, which counts as a record without
    // lines.
    std::vector<std::string> lines =
        std::filesystem::exists(path) ? linesOf(readWholeFile(path)) : std::vector<std::string>{};
    std::vector<std::string> values;
    for (const std::string& line : lines) {
        const std::string lineKind = line.substr(0, line.find(' '));
        // A "pid" line begins the record of a new start, so what was gathered from earlier ones is
        // dropped. This comes before the kind is compared, so that the new pid itself is kept.
        // With the lines "pid 10", "argument a", "pid 20", "argument b", asking for "argument"
        // gives only "b", and asking for "pid" only "20".
        if (lineKind == "pid") {
            values.clear();
        }
        if (lineKind == kind) {
            values.push_back(line.size() > kind.size() ? line.substr(kind.size() + 1) : "");
        }
    }
    return values;
}

bool hasEnded(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Signal 0 delivers nothing and only asks whether the process exists. A zombie still exists,
    // so the wait lasts until its parent has reaped it.
    while (::kill(pid, 0) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool hasZombieChild(pid_t parent) {
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("/proc")) {
        // Only the entries of /proc that are named by a number are processes.
        if (!std::isdigit(static_cast<unsigned char>(entry.path().filename().string()[0]))) {
            continue;
        }
        std::ifstream file(entry.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // The program's name stands in parentheses and may itself hold spaces or a ")", so the
        // fields are counted from the last one. In "42 (a) b) Z 7" the text two characters further
        // on is "Z 7": state Z, parent 7. A process that ended since the listing leaves nothing to
        // read and is skipped.
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        std::istringstream fields(stat.substr(close + 2));
        std::string state;
        pid_t itsParent = 0;
        fields >> state >> itsParent;
        if (itsParent == parent && state == "Z") {
            return true;
        }
    }
    return false;
}

}  // namespace veltrane::test
