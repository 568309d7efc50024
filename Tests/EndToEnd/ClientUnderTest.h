#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Support/ChildProcess.h"
#include "Support/InstallationTree.h"
#include "Support/PrivateXServer.h"

namespace veltrane::test {

// A Veltrane started with "--no-update" in an installation tree of its own,
// beside a VeltraneServer, on the test's private X server, playing its audio
// on OpenAL Soft's null device; the arguments given come after "--no-update".
// A test sees what a player sees (the X screen), the log, the exit code and
// the settings it leaves.
class ClientUnderTest {
public:
    // settings: the text of Config/Veltrane.cfg; none is written when empty.
    // environment: added to the program's, replacing the defaults above.
    ClientUnderTest(PrivateXServer& screen, const std::string& settings,
                    const std::vector<std::string>& arguments = {},
                    const std::map<std::string, std::string>& environment = {});

    const InstallationTree& getTree() const { return tree; }
    ChildProcess& getProcess() { return *process; }

    // Waits until the log file holds the text; false on time-out.
    bool waitForLog(const std::string& text,
                    std::chrono::milliseconds timeout = std::chrono::seconds(60)) const;
    std::string readLog() const;
    std::string readErrorLog() const;
    std::string readSettings() const;
    // Waits until the window of that title is on the screen.
    std::optional<PrivateXServer::WindowFrame> waitForWindow(
        const std::string& title, std::chrono::milliseconds timeout = std::chrono::seconds(60)) const;
    // SDL turns it into the window's quit event.
    void stop();
    std::optional<int> wait(std::chrono::milliseconds timeout = std::chrono::seconds(60));

private:
    PrivateXServer& screen;
    InstallationTree tree;
    std::unique_ptr<ChildProcess> process;
};

}  // namespace veltrane::test
