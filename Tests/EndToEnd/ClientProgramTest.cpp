/*
 * Runs the client on a private X server and judges it from outside, by its window's pixels, its
 * logs, its exit status and the files it leaves. A test picks the start-up by the settings text it
 * hands to ClientUnderTest, then waits for a window, a log line or the exit before it checks
 * anything. Saved settings and the closing log lines are read only after wait() has returned,
 * because the client writes them on its way out. The list of keys to look for comes from the
 * client's own settings rules, loaded into the test process.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ClientUnderTest.h"
#include "Nuvra/Core/SingletonManager.h"
#include "ScreenWaits.h"
#include "Support/PrivateXServer.h"
#include "Support/ScreenImage.h"
#include "Veltrane/Client/Core/ClientSettings.h"
#include "Veltrane/Shared/Core/SettingsSchema.h"

namespace veltrane::test {
namespace {

using namespace std::chrono_literals;

const Pixel BLACK{0, 0, 0};
const Pixel WHITE{255, 255, 255};
// Widened to long before the multiplication, matching the type the pixel counts are compared in.
constexpr long SCREEN_AREA = static_cast<long>(PrivateXServer::WIDTH) * PrivateXServer::HEIGHT;

// Every key of the client's general settings file.
std::vector<std::string> generalKeys() {
    // The rules exist in this process only once they are registered; without this call there would
    // be no client keys to look for.
    client::core::registerClientSettings();
    std::vector<std::string> keys;
    for (const auto& rule : shared::core::getGeneralValidator().getRules()) {
        keys.push_back(rule.first);
    }
    // The registration must not leak into later tests of the same process. The keys are copies, so
    // they outlive whatever is destroyed here.
    nuvra::core::SingletonManager::getInstance().destroyAll();
    return keys;
}

// Where each text first stands in the log; npos for a missing one.
std::vector<std::size_t> positionsIn(const std::string& log, const std::vector<std::string>& texts) {
    std::vector<std::size_t> positions;
    for (const std::string& text : texts) {
        // Positions keep the order of the texts asked for, so a sorted result means the log has
        // them in that order.
        positions.push_back(log.find(text));
    }
    return positions;
}

// GoogleTest builds a new fixture for each test, so each gets its own empty screen. Clients are
// locals of the test bodies and are therefore gone before the screen is.
class ClientProgramTest : public ::testing::Test {
protected:
    // Waits until the window shows one colour all over, as a person would see it.
    bool waitForFilledWindow(const PrivateXServer::WindowFrame& window, const Pixel& colour,
                             ScreenImage& shown) {
        const long area = static_cast<long>(window.width) * window.height;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        do {
            // Captured at least once and handed out even on failure, so the caller can inspect or
            // save the last picture seen.
            shown = screen.captureScreen();
            // Exact equality: a single pixel of another colour, such as a frame half drawn, keeps
            // the wait going.
            if (shown.count(colour, window.x, window.y, window.width, window.height) == area) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }

    PrivateXServer screen;
};

TEST_F(ClientProgramTest, OpensItsWindowInTheStoredModeAndSavesItsSettingsWhenClosed) {
    ClientUnderTest client(screen, "vFullScreen = 0\nvWindowDisplayMode = 1152x864x32\n");
    std::optional<PrivateXServer::WindowFrame> window = client.waitForWindow("Veltrane");
    ASSERT_TRUE(window) << client.readLog();
    EXPECT_EQ(window->width, 1152);
    EXPECT_EQ(window->height, 864);
    ScreenImage shown(0, 0);
    ASSERT_TRUE(waitForFilledWindow(*window, BLACK, shown));
    // Everything outside the window is still the white background: on a 1280 x 1024 screen that is
    // 1310720 - 995328 = 315392 pixels. A window of another size or a second one would change the
    // count.
    EXPECT_EQ(shown.count(WHITE), SCREEN_AREA - 1152 * 864);
    shown.savePNG(screenshotPath("ClientWindow"));

    // The client takes the signal as the window's close request, which ends the GUI's loop.
    client.stop();
    EXPECT_EQ(client.wait(), 0) << client.getProcess().getStandardError();
    const std::string log = client.readLog();
    std::vector<std::size_t> steps =
        positionsIn(log, {"Initializing config...", "Initializing language...", "Initializing updater...",
                          "Initializing client...", "Initializing network...", "Initializing video...",
                          "Initializing audio...", "Initializing textures...", "Initializing fonts...",
                          "Initializing shaders...", "Initializing models...", "Initializing animations...",
                          "Initializing sounds...", "Initializing music...", "Initializing heightfields...",
                          "Initializing GUI...", "Complete."});
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end())) << log;
    // Needed beside the sort check: npos is the largest value, so {10, 40, npos} counts as sorted
    // although the last step is missing.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), std::string::npos), 0) << log;
    // The log must end with this line: in a log of 500 characters the last "Quit." has to stand at
    // 494, six from the end.
    EXPECT_EQ(log.rfind("Quit."), log.size() - std::string("Quit.\n").size()) << log;
    EXPECT_EQ(log.find("Error"), std::string::npos) << log;
    // The null device plays, and every group the client uses has its volume.
    EXPECT_EQ(log.find("nuvra::audio::"), std::string::npos) << log;

    // The added line break lets the first line match "\nkey = " too. Searching with the break in
    // front keeps a key from being found as the tail of a longer one.
    const std::string settings = "\n" + client.readSettings();
    EXPECT_NE(settings.find("vWindowDisplayMode = 1152x864x32\n"), std::string::npos) << settings;
    for (const std::string& key : generalKeys()) {
        EXPECT_NE(settings.find("\n" + key + " = "), std::string::npos) << key;
    }
}

TEST_F(ClientProgramTest, SIGINTQuitsTheWayClosingTheWindowDoesAndASecondOneAtOnce) {
    ClientUnderTest client(screen, ClientUnderTest::FULL_SCREEN);
    ASSERT_TRUE(client.waitForLog("Complete.\n")) << client.readLog();
    // A setting changed in this run: the screenshot counter.
    ASSERT_TRUE(eventually([&] {
        // A press before the client takes keys is lost, so it is repeated. The two seconds give
        // each press time to be served, as a second picture would move the counter past the 1
        // expected below.
        client.pressKeys("Print");
        return eventually([&] { return client.getTree().exists("ScreenShots/Veltrane001.jpg"); }, 2s);
    }));
    client.getProcess().signal(SIGINT);
    EXPECT_EQ(client.wait(), 0) << client.readLog();
    const std::string log = client.readLog();
    EXPECT_NE(log.find("] Quitting on SIGINT...\n"), std::string::npos) << log;
    EXPECT_EQ(log.rfind("Quit."), log.size() - std::string("Quit.\n").size()) << log;
    EXPECT_NE(client.readSettings().find("gScreenShotCounter = 1\n"), std::string::npos)
        << client.readSettings();
    struct stat account {};
    ASSERT_EQ(::stat(client.getTree().path("Config/Account.cfg").c_str(), &account), 0);
    // The mask drops the file type bits; what remains must be read and write for the owner alone.
    EXPECT_EQ(account.st_mode & 0777, 0600u);

    // A signal after the first one, which waits for the loop, ends it at once;
    // the start-up is the longest stretch without a pass of the loop. (Signals
    // sent while one is still pending count as one: hence one every 100 ms.)
    ClientUnderTest impatient(screen, ClientUnderTest::FULL_SCREEN);
    // Signals sent from here on fall into the start-up, before the loop could answer the first
    // one.
    ASSERT_TRUE(impatient.waitForLog("Initializing video...")) << impatient.readLog();
    std::optional<int> status;
    // wait() gives no value while the process still runs, so the loop signals every 100 ms until
    // there is a status.
    while (!(status = impatient.wait(100ms))) {
        impatient.getProcess().signal(SIGTERM);
    }
    EXPECT_EQ(status, 128 + SIGTERM) << impatient.readLog();
    // No farewell line: the orderly way out was skipped.
    EXPECT_EQ(impatient.readLog().find("Quit."), std::string::npos) << impatient.readLog();
}

TEST_F(ClientProgramTest, AFreshInstallationRunsFullScreenAtTheDesktopsModeAndStoresIt) {
    // With no settings given, the size can only come from the client's defaults and the desktop,
    // here 1280 x 1024.
    ClientUnderTest client(screen, "");
    std::optional<PrivateXServer::WindowFrame> window = client.waitForWindow("Veltrane");
    ASSERT_TRUE(window) << client.readLog();
    EXPECT_EQ(window->width, PrivateXServer::WIDTH);
    EXPECT_EQ(window->height, PrivateXServer::HEIGHT);
    ScreenImage shown(0, 0);
    EXPECT_TRUE(waitForFilledWindow(*window, BLACK, shown));

    client.stop();
    EXPECT_EQ(client.wait(), 0) << client.getProcess().getStandardError();
    EXPECT_NE(client.readSettings().find("vFullScreenDisplayMode = 1280x1024x32\n"), std::string::npos)
        << client.readSettings();
}

TEST_F(ClientProgramTest, WithoutAnAudioDeviceItWarnsAndRunsOnSilent) {
    // OpenAL Soft is told to use a backend that doesn't exist, so it finds no device to open.
    ClientUnderTest client(screen, "vFullScreen = 0\nvWindowDisplayMode = 1024x768x32\n", {},
                           {{"ALSOFT_DRIVERS", "no-such-backend"}});
    ASSERT_TRUE(client.waitForLog("Warning: Could not initialize audio system.")) << client.readLog();
    std::optional<PrivateXServer::WindowFrame> window = client.waitForWindow("Veltrane");
    ASSERT_TRUE(window) << client.readLog();
    ScreenImage shown(0, 0);
    EXPECT_TRUE(waitForFilledWindow(*window, BLACK, shown));

    client.stop();
    EXPECT_EQ(client.wait(), 0) << client.getProcess().getStandardError();
    // The missing device may be logged as a warning but not as an error.
    EXPECT_EQ(client.readLog().find("Error"), std::string::npos) << client.readLog();
}

TEST_F(ClientProgramTest, AWindowBelowTheMinimumEndsTheProgramBeforeAnyWindowOpens) {
    // The width is exactly the minimum of 1024, so the height of 700 against 720 alone causes the
    // refusal.
    const std::string settings = "vFullScreen = 0\nvWindowDisplayMode = 1024x700x32\n";
    ClientUnderTest client(screen, settings);
    // Nobody stops this client: it has to end by itself, with a failure status.
    EXPECT_EQ(client.wait(), 1) << client.getProcess().getStandardError();
    EXPECT_NE(
        client.readErrorLog().find("Minimum resolution requirements (1024x720) have not been met by given "
                                   "resolution (1024x700)."),
        std::string::npos)
        << client.readLog();
    EXPECT_EQ(screen.countShownWindows(), 0);
    // The refused start leaves the settings file as it was, character for character.
    EXPECT_EQ(client.readSettings(), settings);
}

}  // namespace
}  // namespace veltrane::test
