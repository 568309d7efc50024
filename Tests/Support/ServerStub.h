#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace veltrane::test {

// The client's tests' stand-in for VeltraneServer (the program
// VeltraneStubServer), installed under that name in a binaries directory and
// told there what to do. It records what it was started with and the frames
// it receives; this reads the record of its latest start since it was installed.
class ServerStub {
public:
    struct Behaviour {
        // "at-once", "on-file" (once allowRegistration() is called) or "never".
        std::string registration = "at-once";
        bool listens = true;
        // Ends right after registering.
        bool exits = false;
    };

    ServerStub(const std::string& binariesDirectory, const Behaviour& behaviour);

    void allowRegistration() const;

    // Of the latest start; 0, or empty, before the first.
    pid_t getPid() const;
    std::string getDirectory() const;
    // The program first.
    std::vector<std::string> getArguments() const;
    // "NAME=value".
    std::vector<std::string> getVariables() const;
    // In hex: "1D 00 12 00 ...".
    std::vector<std::string> getFrames() const;
    // The latest start's record holds the line.
    bool waitFor(const std::string& line, std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

private:
    // The values of the latest start's lines of that kind.
    std::vector<std::string> read(const std::string& kind) const;

    std::string directory;
};

// Waits until no process of that identifier is left; false on time-out.
bool hasEnded(pid_t pid, std::chrono::milliseconds timeout = std::chrono::seconds(30));
// Whether a child of that parent is a zombie in the kernel's process list.
bool hasZombieChild(pid_t parent);

}  // namespace veltrane::test
