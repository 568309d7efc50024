#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Support/ChildProcess.h"
#include "Support/InstallationTree.h"
#include "Support/PrivateXServer.h"
#include "Support/TestLock.h"
#include "Support/TestSlotLock.h"

namespace veltrane::test {

// A Veltrane started with "--no-update" (unless the test wants the update
// check) in an installation tree of its own,
// beside a VeltraneServer, on the test's private X server, playing its audio
// on OpenAL Soft's null device; the arguments given come after "--no-update".
// A test sees what a player sees (the X screen), the log, the exit code and
// the settings it leaves.
//
// Every client takes a slot of the machine's process registry, which has six:
// clients share the registry's test lock and run at most four at a time, and
// a test that fills or reads the slots holds the lock alone and says so.
struct ClientSetup {
    // Changes the installation before the client starts.
    std::function<void(const InstallationTree&)> prepare;
    // False when the test holds the registry's lock alone.
    bool sharesRegistry = true;
    // Without "--no-update": the updater asks the update host first.
    bool checksForUpdates = false;
    // Relative to the installation's root; empty: Binaries/, the program's own.
    std::string workingDirectory{};
};

class ClientUnderTest {
public:
    using Setup = ClientSetup;

    // settings: the text of Config/Veltrane.cfg; none is written when empty.
    // environment: added to the program's, replacing the defaults above.
    ClientUnderTest(PrivateXServer& screen, const std::string& settings,
                    const std::vector<std::string>& arguments = {},
                    const std::map<std::string, std::string>& environment = {}, const Setup& setup = {});
    // Ends the client and every server it started that still runs.
    ~ClientUnderTest();
    ClientUnderTest(const ClientUnderTest&) = delete;
    ClientUnderTest& operator=(const ClientUnderTest&) = delete;

    const InstallationTree& getTree() const { return tree; }
    ChildProcess& getProcess() { return *process; }

    // Waits until the log file holds the text; false on time-out. The
    // deadline is generous: on a busy machine the software renderer's start
    // alone can take a minute.
    bool waitForLog(const std::string& text,
                    std::chrono::milliseconds timeout = std::chrono::seconds(180)) const;
    std::string readLog() const;
    // For a failure's message: the client's log and, after it, the log of
    // the local server it started, if any.
    std::string readLogs() const;
    std::string readErrorLog() const;
    std::string readSettings() const;
    // Waits until the window of that title is on the screen.
    std::optional<PrivateXServer::WindowFrame> waitForWindow(
        const std::string& title, std::chrono::milliseconds timeout = std::chrono::seconds(180)) const;
    // Types the keys (xdotool's names: "Print", "alt+Print") into the focused
    // window, as a person would; false when they could not be sent.
    bool pressKeys(const std::string& keys) const;
    // Types the text into the focused window key by key, as a person would;
    // false when it could not be sent.
    bool typeText(const std::string& text) const;
    // Holds the key (xdotool's name) down for that long, then lets it go;
    // false when it could not be sent.
    bool holdKey(const std::string& key, std::chrono::milliseconds duration) const;
    // Moves the pointer to the screen's pixel and presses the button there
    // (1 left, 3 right), as a person would; false when it could not be sent.
    bool click(int x, int y, int button = 1) const;
    // Moves the pointer to the screen's pixel without pressing anything.
    bool movePointer(int x, int y) const;
    // Moves the pointer there and presses the left button, or lets it go, alone.
    bool pressButton(int x, int y) const;
    bool releaseButton(int x, int y) const;
    // Two presses of the left button there, close enough for a double press.
    bool doubleClick(int x, int y) const;
    // The xdotool arguments of that double click, for a test that runs the client another way.
    static std::vector<std::string> doubleClickArguments(int x, int y);
    // SDL turns it into the window's quit event.
    void stop();
    std::optional<int> wait(std::chrono::milliseconds timeout = std::chrono::seconds(60));

    // Settings that leave out anisotropic filtering and smoothed edges, which
    // Mesa's software GL computes pixel by pixel on the processor: with them a
    // full-screen frame of the world takes seconds in the sanitizer build,
    // and one of the menus' backdrop three times as long as without.
    static const std::string PLAIN_FILTERING;
    // Settings that leave out the world's shadows and post effects, which
    // take the software renderer much of a world frame, for the tests that
    // do not look at them.
    static const std::string PLAIN_WORLD;
    // Settings of a client full screen at the private screen's 1280 x 1024,
    // drawn with plain filtering.
    static const std::string FULL_SCREEN;
    // The name of the registry's lock, "VeltraneProcessControl".
    static const std::string REGISTRY_LOCK;
    // Clients of tests that run at once, below the registry's six.
    static constexpr unsigned int CONCURRENT_CLIENTS = 4;

private:
    bool runXdotool(const std::vector<std::string>& arguments) const;

    PrivateXServer& screen;
    std::optional<TestLock> registryShare;
    std::optional<TestSlotLock> clientSlot;
    InstallationTree tree;
    std::unique_ptr<ChildProcess> process;
};

}  // namespace veltrane::test
