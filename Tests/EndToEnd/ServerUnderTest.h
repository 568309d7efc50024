#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Support/ChildProcess.h"
#include "Support/InstallationTree.h"

namespace veltrane::test {

// A VeltraneServer started in an installation tree of its own with "--run",
// "--no-update" and, unless told otherwise, "--port=" with a free port; the
// arguments given come after these, so a "--port" among them wins.
class ServerUnderTest {
public:
    // settings: the text of Config/VeltraneServer.cfg; none is written when empty.
    // environment: added to the test's own.
    explicit ServerUnderTest(const std::vector<std::string>& arguments, const std::string& settings = "",
                             bool passPort = true,
                             const std::map<std::string, std::string>& environment = {});

    std::uint16_t getPort() const { return port; }
    const InstallationTree& getTree() const { return tree; }
    ChildProcess& getProcess() { return *process; }

    // Waits until the log file holds the text; false on time-out.
    bool waitForLog(const std::string& text,
                    std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
    std::string readLog() const;
    // How often the log holds the text.
    std::size_t countInLog(const std::string& text) const;
    // Waits until the log holds the text at least so often; the count then.
    std::size_t waitForLogCount(const std::string& text, std::size_t count,
                                std::chrono::milliseconds timeout = std::chrono::seconds(15)) const;
    std::string readSettings() const;
    std::optional<int> wait(std::chrono::milliseconds timeout = std::chrono::seconds(30));

private:
    InstallationTree tree;
    std::uint16_t port;
    std::unique_ptr<ChildProcess> process;
};

}  // namespace veltrane::test
