#include "ServerUnderTest.h"

namespace veltrane::test {

namespace {

const std::string LOG_FILE = "Logs/VeltraneServer.log";
const std::string SETTINGS_FILE = "Config/VeltraneServer.cfg";

}  // namespace

ServerUnderTest::ServerUnderTest(const std::vector<std::string>& arguments, const std::string& settings,
                                 bool passPort)
    : port(findFreePort()) {
    if (!settings.empty()) {
        tree.writeFile(SETTINGS_FILE, settings);
    }
    std::vector<std::string> all = {"--run", "--no-update"};
    if (passPort) {
        all.push_back("--port=" + std::to_string(port));
    }
    all.insert(all.end(), arguments.begin(), arguments.end());
    process = tree.start("VeltraneServer", all);
}

bool ServerUnderTest::waitForLog(const std::string& text, std::chrono::milliseconds timeout) const {
    return waitForFileText(tree.path(LOG_FILE), text, timeout);
}

std::string ServerUnderTest::readLog() const { return tree.readFile(LOG_FILE); }

std::string ServerUnderTest::readSettings() const { return tree.readFile(SETTINGS_FILE); }

std::optional<int> ServerUnderTest::wait(std::chrono::milliseconds timeout) { return process->wait(timeout); }

}  // namespace veltrane::test
