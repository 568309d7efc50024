// The client's update check at start-up, against the update host stand-in on
// 127.0.0.1:80 that the build names: the small window it shows while the
// updater works, the start-up going on once it is done, and the window's
// close button ending the program at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ClientUnderTest.h"
#include "ScreenWaits.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/System/CRC.h"
#include "Support/PrivateXServer.h"
#include "Support/ScreenImage.h"
#include "Support/TemporaryDirectory.h"
#include "Support/TestLock.h"
#include "Veltrane/Shared/Core/Tests/Support/UpdateHostStandIn.h"
#include "Veltrane/Shared/Core/Tests/Support/UpdateSigningKeys.h"
#include "Veltrane/Shared/Core/UpdateSignature.h"

namespace veltrane::test {
namespace {

using namespace std::chrono_literals;

const std::string WINDOWED = "vFullScreen = 0\nvWindowDisplayMode = 1024x768x32\n";
const std::string UPDATER_CAPTION = "Veltrane Updater";

// The start-up steps the log names, in their order, from the updater's on.
std::vector<std::string> stepsOf(const std::string& log) {
    std::vector<std::string> steps;
    std::size_t start = 0;
    for (std::size_t end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = log.substr(start, end - start);
        const std::size_t step = line.find("] Initializing ");
        if (step != std::string::npos) {
            steps.push_back(line.substr(step + 2));
        } else if (line.size() > 2 && line.compare(line.size() - 10, 10, " Complete.") == 0) {
            steps.emplace_back("Complete.");
        }
    }
    const auto updater = std::find(steps.begin(), steps.end(), "Initializing updater...");
    return std::vector<std::string>(updater, steps.end());
}

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

bool hasSanitizerReport(const std::string& output) {
    return output.find("Sanitizer") != std::string::npos ||
           output.find("runtime error:") != std::string::npos;
}

class ClientUpdaterWindowTest : public ::testing::Test {
protected:
    // Until the main loop has begun, after the updater window's own loop when
    // there was one, then closed as the window's close button would.
    static void runToTheMainLoop(ClientUnderTest& client, std::size_t loops) {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (countOf(client.readLog(), "] Complete.\n") < loops &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_EQ(countOf(client.readLog(), "] Complete.\n"), loops) << client.readLog();
        client.stop();
        ASSERT_EQ(client.wait(), 0) << client.readLog() << client.getProcess().getStandardError();
    }

    PrivateXServer screen;
};

TEST_F(ClientUpdaterWindowTest, WithoutTheUpdateCheckTheStepOnlySaysSo) {
    ClientUnderTest client(screen, WINDOWED);
    runToTheMainLoop(client, 1);
    const std::vector<std::string> steps = stepsOf(client.readLog());
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(steps[0], "Initializing updater...");
    EXPECT_EQ(steps[1], "Initializing client...");
    EXPECT_EQ(client.readLog().find("Initializing display..."), std::string::npos);
    EXPECT_EQ(screen.countShownWindows(), 1);
}

TEST_F(ClientUpdaterWindowTest, FromAnotherWorkingDirectoryTheUpdaterDoesNotRunAndNoWindowOfItsOwnOpens) {
    ClientSetup setup;
    setup.checksForUpdates = true;
    setup.workingDirectory = "Docs";
    ClientUnderTest client(screen, WINDOWED, {}, {}, setup);
    runToTheMainLoop(client, 1);
    const std::string log = client.readLog();
    EXPECT_NE(log.find("Warning: Executable not found in working directory \"" +
                       client.getTree().path("Docs") + "\". Will not run updater.\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Initializing display..."), std::string::npos) << log;
    EXPECT_EQ(log.find("Checking for updates..."), std::string::npos) << log;
    // Only the game's own window was ever shown.
    EXPECT_EQ(screen.countShownWindows(), 1);
}

// The update host answers every request five seconds late.
class ClientUpdateCheckTest : public ClientUpdaterWindowTest {
protected:
    ClientUpdateCheckTest() { host.setDelay(5s); }

    // Lists that name two installed files with their checksums, signed with
    // the key the installation trusts: nothing to update.
    static void publishTheInstallation(const InstallationTree& tree, const TemporaryDirectory& hosted,
                                       const shared::core::test::UpdateSigningKeys& keys) {
        const auto line = [&](const std::string& file) {
            return file + " = " + nuvra::core::toString(nuvra::system::CRC::computeCRC32(tree.path(file))) +
                   "\n";
        };
        hosted.writeFile("Generic.4.fl", "Host = http://127.0.0.1\nURI = /.updater/Generic/\n" +
                                             line("Data/Languages/English.lng"));
        hosted.writeFile("Linux-x86_64.4.fl", "Host = http://127.0.0.1\nURI = /.updater/Linux-x86_64/\n" +
                                                  line("Binaries/Veltrane"));
        for (const char* list : {"Generic.4.fl", "Linux-x86_64.4.fl"}) {
            ASSERT_TRUE(shared::core::UpdateSignature::append(hosted / list, keys.getPrivateKey()));
        }
        tree.writeFile("Config/UpdateKey.pem", readWholeFile(keys.getPublicKey()));
    }

    ClientSetup checking() const {
        ClientSetup setup;
        setup.checksForUpdates = true;
        setup.prepare = [this](const InstallationTree& tree) { publishTheInstallation(tree, hosted, keys); };
        return setup;
    }

    // The updater window once it has faded in and shows a line, cut out of the screen.
    std::optional<ScreenImage> waitForStatusLine(const PrivateXServer::WindowFrame& window) const {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        do {
            const ScreenImage shown = screen.captureScreen();
            // Drawn in white at full strength only once the window has faded in.
            if (shown.count(Pixel{255, 255, 255}, window.x + 10, window.y + 310, 492, 64) > 0) {
                ScreenImage picture(window.width, window.height);
                for (int y = 0; y < window.height; ++y) {
                    for (int x = 0; x < window.width; ++x) {
                        picture.set(x, y, shown.at(window.x + x, window.y + y));
                    }
                }
                return picture;
            }
        } while (std::chrono::steady_clock::now() < deadline);
        return std::nullopt;
    }

    TestLock portLock{"http-port-80"};
    TemporaryDirectory hosted;
    shared::core::test::UpdateSigningKeys keys;
    shared::core::test::UpdateHostStandIn host{hosted.getPath(), 80};
};

TEST_F(ClientUpdateCheckTest, TheWindowShowsWhileTheUpdaterWorksAndTheGameGoesOnInItsOwnModeOnceItIsDone) {
    ClientUnderTest client(screen, WINDOWED, {}, {}, checking());
    const std::optional<PrivateXServer::WindowFrame> window = client.waitForWindow(UPDATER_CAPTION);
    ASSERT_TRUE(window) << client.readLog();
    EXPECT_EQ(window->width, 512);
    EXPECT_EQ(window->height, 384);
    ASSERT_TRUE(client.waitForLog("Checking for updates...")) << client.readLog();
    const std::optional<ScreenImage> picture = waitForStatusLine(*window);
    ASSERT_TRUE(picture) << client.readLog();
    picture->savePNG(screenshotPath("ClientUpdaterWindowWaiting"));
    // The built-in picture: a night sky lit blue by a planet's rim low in the window.
    EXPECT_GT(picture->at(256, 230).blue, 60);
    EXPECT_EQ(picture->count(Pixel{}), 0);

    // The updater's window becomes the game's: its caption changes a moment
    // before its size does.
    std::optional<PrivateXServer::WindowFrame> game;
    EXPECT_TRUE(eventually(
        [&] {
            game = client.waitForWindow("Veltrane");
            return game && game->width == 1024 && game->height == 768;
        },
        180s))
        << client.readLog();
    ASSERT_TRUE(game) << client.readLog();
    runToTheMainLoop(client, 2);
    const std::vector<std::string> expected = {
        "Initializing updater...", "Initializing display...", "Initializing textures...",
        "Initializing fonts...",   "Initializing GUI...",     "Complete.",
        "Initializing client...",
    };
    const std::vector<std::string> steps = stepsOf(client.readLog());
    ASSERT_GE(steps.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + expected.size()), expected);
    EXPECT_EQ(host.getListRequests(), (std::vector<std::string>{"/Generic.4.fl", "/Linux-x86_64.4.fl"}));
    // The updater went all the way: it keeps the checksums of what the lists name.
    EXPECT_TRUE(client.getTree().exists("Logs/Checksums.cache"));
}

TEST_F(ClientUpdateCheckTest, ClosingTheWindowWhileTheUpdaterWaitsEndsTheProgramAtOnceSavingNothing) {
    // Longer than any test takes: the updater is still waiting when the window closes.
    host.setDelay(60s);
    ClientUnderTest client(screen, "", {}, {}, checking());
    ASSERT_TRUE(client.waitForWindow(UPDATER_CAPTION)) << client.readLog();
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (host.getListRequests().empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(host.getListRequests(), std::vector<std::string>{"/Generic.4.fl"}) << client.readLog();
    client.stop();
    ASSERT_EQ(client.wait(), 0) << client.readLog() << client.getProcess().getStandardError();
    const std::string log = client.readLog();
    EXPECT_EQ(log.find("Initializing client..."), std::string::npos) << log;
    EXPECT_EQ(log.find("Quit."), std::string::npos) << log;
    for (const char* unwritten : {"Config/Veltrane.cfg", "Config/Account.cfg", "Logs/Checksums.cache"}) {
        EXPECT_FALSE(client.getTree().exists(unwritten)) << unwritten;
    }
    EXPECT_FALSE(hasSanitizerReport(client.getProcess().getStandardError()))
        << client.getProcess().getStandardError();
}

}  // namespace
}  // namespace veltrane::test
