/*
 * Runs the server as a child process in an installation tree and observes it from outside, through
 * the files it writes there. The log and the settings are read from disk again at each call, so a
 * result is a snapshot that a running server may already have outgrown.
 */
#include "ServerUnderTest.h"

#include <thread>

namespace veltrane::test {

namespace {

const std::string LOG_FILE = "Logs/VeltraneServer.log";
const std::string SETTINGS_FILE = "Config/VeltraneServer.cfg";

}  // namespace

ServerUnderTest::ServerUnderTest(const std::vector<std::string>& arguments, const std::string& settings,
                                 bool passPort, const std::map<std::string, std::string>& environment)
    : port(findFreePort()) {
    // The settings go into the tree before the process starts below, so that it finds them from
    // its first moment.
    if (!settings.empty()) {
        tree.writeFile(SETTINGS_FILE, settings);
    }
    std::vector<std::string> all = {"--run", "--no-update"};
    // Without the option the port member still holds the free number found, but the server is not
    // told of it.
    if (passPort) {
        all.push_back("--port=" + std::to_string(port));
    }
    all.insert(all.end(), arguments.begin(), arguments.end());
    process = tree.start("VeltraneServer", all, environment);
}

bool ServerUnderTest::waitForLog(const std::string& text, std::chrono::milliseconds timeout) const {
    return waitForFileText(tree.path(LOG_FILE), text, timeout);
}

std::string ServerUnderTest::readLog() const { return tree.readFile(LOG_FILE); }

std::size_t ServerUnderTest::countInLog(const std::string& text) const {
    std::string log = readLog();
    std::size_t count = 0;
    // The search resumes one character after each match, so overlaps count: "aa" is found twice in
    // "aaa".
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
        ++count;
    }
    return count;
}

std::size_t ServerUnderTest::waitForLogCount(const std::string& text, std::size_t count,
                                             std::chrono::milliseconds timeout) const {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (countInLog(text) < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return countInLog(text);
}

std::string ServerUnderTest::readSettings() const { return tree.readFile(SETTINGS_FILE); }

std::optional<int> ServerUnderTest::wait(std::chrono::milliseconds timeout) { return process->wait(timeout); }

}  // namespace veltrane::test
