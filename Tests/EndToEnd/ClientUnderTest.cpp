#include "ClientUnderTest.h"

#include <csignal>
#include <thread>

#include "ProcessFiles.h"
#include "ScreenWaits.h"

namespace veltrane::test {

namespace {

const std::string LOG_FILE = "Logs/Veltrane.log";
const std::string ERROR_LOG_FILE = "Logs/Veltrane.error.log";
const std::string LOCAL_SERVER_LOG_FILE = "Logs/VeltraneServer.log";
const std::string SETTINGS_FILE = "Config/Veltrane.cfg";

}  // namespace

const std::string ClientUnderTest::PLAIN_FILTERING = "vAnisotropicFiltering = 0\nvAntiAliasing = 0\n";
const std::string ClientUnderTest::PLAIN_WORLD = "vShadows = 0\nvBloom = 0\nvDesaturation = 0\n";
const std::string ClientUnderTest::FULL_SCREEN =
    "vFullScreen = 1\nvFullScreenDisplayMode = 0x0x0\n" + ClientUnderTest::PLAIN_FILTERING;
const std::string ClientUnderTest::REGISTRY_LOCK = "VeltraneProcessControl";

ClientUnderTest::ClientUnderTest(PrivateXServer& screen, const std::string& settings,
                                 const std::vector<std::string>& arguments,
                                 const std::map<std::string, std::string>& environment, const Setup& setup)
    : screen(screen), tree({"Veltrane", "VeltraneServer"}) {
    if (setup.sharesRegistry) {
        registryShare.emplace(REGISTRY_LOCK, TestLock::Mode::SHARED);
        clientSlot.emplace(REGISTRY_LOCK, CONCURRENT_CLIENTS);
    }
    if (!settings.empty()) {
        tree.writeFile(SETTINGS_FILE, settings);
    }
    if (setup.prepare) {
        setup.prepare(tree);
    }
    std::vector<std::string> all;
    if (!setup.checksForUpdates) {
        all.push_back("--no-update");
    }
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::map<std::string, std::string> variables = environment;
    variables.emplace("DISPLAY", screen.getDisplayName());
    variables.emplace("ALSOFT_DRIVERS", "null");
    if (setup.workingDirectory.empty()) {
        process = tree.start("Veltrane", all, variables);
    } else {
        process = std::make_unique<ChildProcess>(
            tree.installedPath("Veltrane"), all,
            ChildProcess::Options{tree.path(setup.workingDirectory), variables, ""});
    }
}

ClientUnderTest::~ClientUnderTest() {
    process.reset();
    // A local server whose host was lost keeps a running game's seat for
    // minutes, and with it the game port and the registry's server slot that
    // the next test needs: it goes with its client.
    try {
        const std::string server = tree.installedPath("VeltraneServer");
        for (pid_t pid : processesOf(server)) {
            ::kill(pid, SIGKILL);
        }
        eventually([&] { return processesOf(server).empty(); }, std::chrono::seconds(30));
    } catch (const std::exception&) {
        // No server program in the tree, or none that can be found: nothing to end.
    }
}

bool ClientUnderTest::waitForLog(const std::string& text, std::chrono::milliseconds timeout) const {
    return waitForFileText(tree.path(LOG_FILE), text, timeout);
}

std::string ClientUnderTest::readLog() const { return tree.readFile(LOG_FILE); }

std::string ClientUnderTest::readLogs() const {
    std::string logs = readLog();
    if (tree.exists(LOCAL_SERVER_LOG_FILE)) {
        logs += "-- " + LOCAL_SERVER_LOG_FILE + ":\n" + tree.readFile(LOCAL_SERVER_LOG_FILE);
    }
    return logs;
}

std::string ClientUnderTest::readErrorLog() const { return tree.readFile(ERROR_LOG_FILE); }

std::string ClientUnderTest::readSettings() const { return tree.readFile(SETTINGS_FILE); }

std::optional<PrivateXServer::WindowFrame> ClientUnderTest::waitForWindow(
    const std::string& title, std::chrono::milliseconds timeout) const {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    std::optional<PrivateXServer::WindowFrame> window;
    while (!(window = screen.findWindow(title)) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return window;
}

bool ClientUnderTest::pressKeys(const std::string& keys) const { return runXdotool({"key", keys}); }

bool ClientUnderTest::typeText(const std::string& text) const {
    // Slow enough for the client to see every key go down and up.
    return runXdotool({"type", "--delay", "50", text});
}

bool ClientUnderTest::holdKey(const std::string& key, std::chrono::milliseconds duration) const {
    if (!runXdotool({"keydown", key})) {
        return false;
    }
    // How long a person holds it, not a wait for the client.
    std::this_thread::sleep_for(duration);
    return runXdotool({"keyup", key});
}

bool ClientUnderTest::click(int x, int y, int button) const {
    return runXdotool({"mousemove", std::to_string(x), std::to_string(y), "click", std::to_string(button)});
}

bool ClientUnderTest::movePointer(int x, int y) const {
    return runXdotool({"mousemove", std::to_string(x), std::to_string(y)});
}

bool ClientUnderTest::pressButton(int x, int y) const {
    return runXdotool({"mousemove", std::to_string(x), std::to_string(y), "mousedown", "1"});
}

bool ClientUnderTest::releaseButton(int x, int y) const {
    return runXdotool({"mousemove", std::to_string(x), std::to_string(y), "mouseup", "1"});
}

bool ClientUnderTest::doubleClick(int x, int y) const { return runXdotool(doubleClickArguments(x, y)); }

std::vector<std::string> ClientUnderTest::doubleClickArguments(int x, int y) {
    // The client times a double press by the passes that take the presses:
    // a second press that comes while a slow pass draws is taken by the
    // next, as late as that pass took. Close together, both are taken by one
    // pass, also where a software renderer draws a pass a second.
    return {"mousemove", std::to_string(x), std::to_string(y), "click", "--repeat", "2", "--delay", "10",
            "1"};
}

bool ClientUnderTest::runXdotool(const std::vector<std::string>& arguments) const {
    ChildProcess xdotool("/usr/bin/xdotool", arguments,
                         ChildProcess::Options{"", {{"DISPLAY", screen.getDisplayName()}}, ""});
    return xdotool.wait() == 0;
}

void ClientUnderTest::stop() { process->signal(SIGTERM); }

std::optional<int> ClientUnderTest::wait(std::chrono::milliseconds timeout) { return process->wait(timeout); }

}  // namespace veltrane::test
