#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ClientUnderTest.h"
#include "MenuPictures.h"
#include "Nuvra/System/Process.h"
#include "PictureFile.h"
#include "Support/ChildProcess.h"
#include "Support/PanelFrame.h"
#include "Support/PrivateXServer.h"
#include "Support/ScreenImage.h"
#include "Support/TestLock.h"
#include "WaveOutput.h"
#include "WorldProbe.h"
#include "WorldScreenEntry.h"

namespace veltrane::test {
namespace {

using namespace std::chrono_literals;

const std::string WINDOWED = "vFullScreen = 0\nvWindowDisplayMode = 1024x768x32\n";
constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;
constexpr int LOBBY_LEFT = lobbyLeft(WIDTH);
constexpr int LOBBY_TOP = lobbyTop(HEIGHT);
constexpr int READY_X = lobbyReadyX(WIDTH);
constexpr int READY_Y = lobbyReadyY(HEIGHT);

// The client plays single player in a 1024 x 768 window: the game port 5121
// of the default settings and the registry's server slot are the machine's,
// so the test holds both alone.
class ClientWorldScreenTest : public ::testing::Test {
protected:
    ScreenImage window() const { return windowOf(screen.captureScreen(), frame); }

    // The loading splash: the row of dots along the bottom edge, the logo not
    // drawn above them, and nothing else.
    bool showsTheSplash(const ScreenImage& shown) const {
        const int dots = 3 * dot.getWidth();
        return countLit(shown, 0, HEIGHT - dot.getHeight(), dots, dot.getHeight()) >
                   area(dots, dot.getHeight()) / 4 &&
               countLit(shown, (WIDTH - logo.getWidth()) / 2, (HEIGHT - logo.getHeight()) / 2,
                        logo.getWidth(), logo.getHeight()) == 0 &&
               countLit(shown, 0, 0, WIDTH, HEIGHT - dot.getHeight()) == 0;
    }

    // A player who knows the game, neither the introduction nor a tip opening
    // over the world, in the laid-out world screen of single player.
    std::unique_ptr<ClientUnderTest> enterTheLaidOutWorld() {
        ClientSetup setup;
        setup.sharesRegistry = false;
        auto client = std::make_unique<ClientUnderTest>(
            screen, worldFullScreen() + "pFirstGame = 0\ngPopupTips = 0\n", std::vector<std::string>{},
            std::map<std::string, std::string>{}, setup);
        enterTheWorldFullScreen(*client, screen);
        if (!HasFatalFailure()) {
            EXPECT_TRUE(waitForTheLaidOutWorld(*client, screen)) << client->readLog();
        }
        return client;
    }

    TestLock gamePort{"game-port-5121"};
    TestLock registry{ClientUnderTest::REGISTRY_LOCK};
    PrivateXServer screen;
    PrivateXServer::WindowFrame frame;
    ScreenImage dot{0, 0};
    ScreenImage logo{0, 0};
};

TEST_F(ClientWorldScreenTest, ReadyInSinglePlayerLoadsTheWorldBetweenTheSplashsDotsAndShowsTheWorldScreen) {
    ClientSetup setup;
    setup.sharesRegistry = false;
    ClientUnderTest client(screen, WINDOWED, {}, {}, setup);
    ASSERT_TRUE(client.waitForLog("Complete.\n")) << client.readLog();
    std::optional<PrivateXServer::WindowFrame> found = client.waitForWindow("Veltrane");
    ASSERT_TRUE(found);
    frame = *found;
    ASSERT_EQ(frame.width, WIDTH);
    ASSERT_EQ(frame.height, HEIGHT);
    std::optional<ScreenImage> dotPicture =
        readPicture(client.getTree().path("Data/Textures/LoadingDot.png"));
    std::optional<ScreenImage> logoPicture =
        readPicture(client.getTree().path("Data/Textures/NuvraStudiosLogo.png"));
    ASSERT_TRUE(dotPicture && logoPicture);
    dot = *dotPicture;
    logo = *logoPicture;

    ASSERT_TRUE(openTheSinglePlayerLobby(
        client, [&] { return window(); }, WIDTH, HEIGHT))
        << client.readLog();
    const ScreenImage lobby = window();
    lobby.savePNG(screenshotPath("ClientWorldScreenLobby"));

    // While the world loads the window shows the splash's dots, each step
    // drawn at once; the first and the last stay half a second.
    ASSERT_TRUE(client.click(frame.x + READY_X, frame.y + READY_Y));
    std::optional<ScreenImage> loading;
    ASSERT_TRUE(eventually([&] {
        ScreenImage shown = window();
        if (!showsTheSplash(shown)) {
            return false;
        }
        loading = shown;
        return true;
    })) << client.readLog();
    loading->savePNG(screenshotPath("ClientWorldScreenLoading"));

    // Then the curtain lifts off the world screen: the lobby's place shows the world.
    ASSERT_TRUE(eventually([&] {
        const ScreenImage shown = window();
        return !showsTheSplash(shown) && countChanged(lobby, shown, LOBBY_LEFT, LOBBY_TOP, LOBBY_WIDTH,
                                                      LOBBY_HEIGHT) > area(LOBBY_WIDTH, LOBBY_HEIGHT) / 2;
    })) << client.readLog();
    std::this_thread::sleep_for(1s);
    window().savePNG(screenshotPath("ClientWorldScreenShown"));
    std::optional<ScreenImage> shot = takeFirstScreenshot(client);
    ASSERT_TRUE(shot) << client.readLog();
    EXPECT_EQ(shot->getWidth(), WIDTH);
    EXPECT_EQ(shot->getHeight(), HEIGHT);
    // The world's terrain shows above the chat, which holds the bottom left.
    EXPECT_GT(countLit(*shot, 0, 0, WIDTH, chatLogY(HEIGHT) - 30), area(WIDTH, HEIGHT) / 20);
    shot->savePNG(screenshotPath("ClientWorldScreen"));

    // A spectator sees the world the client loaded, and where its camera
    // shows the world's centre once the world screen has scrolled there.
    WorldProbe probe(5121);
    ASSERT_TRUE(probe.watch("Probe"));
    const nuvra::core::Vector centre =
        probe.getProjection(nuvra::core::Vector(WIDTH, HEIGHT)).project(probe.getWorldCentre());
    EXPECT_NEAR(centre.getX(), WIDTH / 2, 0.5f);
    EXPECT_NEAR(centre.getY(), HEIGHT / 2, 0.5f);

    // A fresh installation has no account file yet: what counts comes after the start.
    const std::string log = client.readLog();
    const std::string played = log.substr(log.find("Complete.\n"));
    EXPECT_EQ(played.find(": Warning: "), std::string::npos) << log;
    EXPECT_EQ(played.find(": Error: "), std::string::npos) << log;

    // A service manager's SIGTERM ends the client as closing its window does.
    client.stop();
    EXPECT_EQ(client.wait(), 0) << client.readLog();
    const std::string ended = client.readLog();
    EXPECT_EQ(ended.substr(ended.size() - 6), "Quit.\n") << ended;
}

TEST_F(ClientWorldScreenTest, ALineTypedInTheWorldScreenAfterReadyInSinglePlayerShowsOverTheWorld) {
    ClientSetup setup;
    setup.sharesRegistry = false;
    ClientUnderTest client(screen, worldFullScreen(), {}, {}, setup);
    enterTheWorldFullScreen(client, screen);
    ASSERT_FALSE(HasFatalFailure());
    // A spectator hears the line as the server relays it, from the player to everybody.
    WorldProbe probe(5121);
    ASSERT_TRUE(probe.watch("Probe"));
    std::this_thread::sleep_for(1s);
    const ScreenImage before = screen.captureScreen();
    ASSERT_TRUE(client.pressKeys("Return"));
    ASSERT_TRUE(client.typeText("hi all"));
    ASSERT_TRUE(client.pressKeys("Return"));
    const std::optional<Frame> line = probe.receiveType(CHAT, 30s);
    ASSERT_TRUE(line) << client.readLog();
    EXPECT_EQ(toHex(line->payload), toHex(bytesOf({0, 0xFF}) + text("hi all")));
    // The server's echo of the line.
    ASSERT_TRUE(eventually([&] {
        return countChanged(before, screen.captureScreen(), CHAT_LOG_X, chatLogY(PrivateXServer::HEIGHT),
                            CHAT_LOG_WIDTH, CHAT_LOG_HEIGHT) > 100;
    })) << client.readLog();
    screen.captureScreen().savePNG(screenshotPath("ClientWorldScreenChat"));
    EXPECT_EQ(client.readLog().find(": Error: "), std::string::npos) << client.readLog();
    client.stop();
    EXPECT_EQ(client.wait(), 0) << client.readLog();
}

TEST_F(ClientWorldScreenTest, WorldMusicIsHeardWhileTheWorldScreenIsShown) {
    WaveOutput audio;
    ClientSetup setup;
    setup.sharesRegistry = false;
    ClientUnderTest client(screen, worldFullScreen() + "aMusicVolume = 1\n", {}, audio.getEnvironment(),
                           setup);
    enterTheWorldFullScreen(client, screen);
    ASSERT_FALSE(HasFatalFailure());
    // The menus' music has stopped by now: what follows is the world's.
    std::this_thread::sleep_for(1s);
    const std::size_t shown = audio.getSampleCount();
    std::optional<float> peak;
    ASSERT_TRUE(eventually([&] { return (peak = audio.getLoudestAfter(shown, 2)).has_value(); }))
        << client.readLog();
    EXPECT_GT(*peak, 0.01f) << client.readLog();
    client.stop();
    EXPECT_EQ(client.wait(), 0) << client.readLog();
}

TEST_F(ClientWorldScreenTest, TheLaidOutWorldScreenOpensTheAlliancesAndTheMenuByTheirKeys) {
    std::unique_ptr<ClientUnderTest> player = enterTheLaidOutWorld();
    ASSERT_FALSE(HasFailure());
    ClientUnderTest& client = *player;
    std::optional<ScreenImage> shot = takeFirstScreenshot(client);
    ASSERT_TRUE(shot) << client.readLog();
    shot->savePNG(screenshotPath("ClientWorldScreenLaidOut"));
    // The end-turn button in the top right corner, the players panel's title bar below it.
    EXPECT_GT(countLit(*shot, 1155, 5, 120, 20), area(120, 20) / 2);
    EXPECT_GT(countLit(*shot, 1055, 45, 220, 20), area(220, 20) * 3 / 4);

    // The panels fade in over the world where the layout centres them, and out again.
    const ScreenImage world = screen.captureScreen();
    const auto opensAndCloses = [&](const char* key, int x, int y, int width, int height,
                                    const char* picture) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(client.pressKeys(key));
        ASSERT_TRUE(eventually([&] { return showsTitleInFull(screen.captureScreen(), x, y, width); }))
            << client.readLog();
        const ScreenImage shown = screen.captureScreen();
        shown.savePNG(screenshotPath(picture));
        // Told by its frame: the world shows through the panel's face, and where
        // the world is dark the face changes few of its pixels.
        EXPECT_TRUE(showsPanel(shown, x, y, width, height));
        ASSERT_TRUE(client.pressKeys(key));
        long changed = 0;
        EXPECT_TRUE(eventually([&] {
            changed = countChanged(world, screen.captureScreen(), x, y, width, height);
            return changed < area(width, height) / 100;
        })) << changed
            << " pixels still differ from the world's\n"
            << client.readLog();
    };
    opensAndCloses("l", 383, 341, 515, 342, "ClientWorldScreenAlliances");
    ASSERT_FALSE(HasFatalFailure());
    opensAndCloses("Escape", 540, 425, 200, 175, "ClientWorldScreenMenu");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(client.readLog().find(": Error: "), std::string::npos) << client.readLog();
    client.stop();
    EXPECT_EQ(client.wait(), 0) << client.readLog();
}

TEST_F(ClientWorldScreenTest, SpaceEndsTheTurnAndLeavingByTheMenuEndsTheLocalServer) {
    std::unique_ptr<ClientUnderTest> player = enterTheLaidOutWorld();
    ASSERT_FALSE(HasFailure());
    ClientUnderTest& client = *player;
    // The turn label, 120 x 20, in the middle of the top edge.
    const int labelX = PrivateXServer::WIDTH / 2 - 60;
    const ScreenImage firstTurn = screen.captureScreen();
    ASSERT_TRUE(client.pressKeys("space"));
    ASSERT_TRUE(eventually([&] {
        return countChanged(firstTurn, screen.captureScreen(), labelX, 5, 120, 20) > 0;
    })) << client.readLog();
    screen.captureScreen().savePNG(screenshotPath("ClientWorldScreenSecondTurn"));

    // The menu's Leave, and Return for OK in the question it asks.
    ASSERT_TRUE(client.pressKeys("Escape"));
    ASSERT_TRUE(eventually([&] { return showsTitleInFull(screen.captureScreen(), 540, 425, 200); }))
        << client.readLog();
    ASSERT_TRUE(client.pressKeys("l"));
    ASSERT_TRUE(waitForStillWorld(screen));
    ASSERT_TRUE(client.pressKeys("Return"));
    ASSERT_TRUE(eventually([&] {
        const ScreenImage picture = screen.captureScreen();
        return showsTheMainMenu(picture) && showsNoWorldScreen(picture);
    })) << client.readLog();
    const std::string server = std::filesystem::canonical(client.getTree().installedPath("VeltraneServer"));
    EXPECT_TRUE(eventually([&] { return nuvra::system::Process::count(server) == 0; }))
        << client.getTree().readFile("Logs/VeltraneServer.log");
    EXPECT_EQ(client.readLog().find(": Error: "), std::string::npos) << client.readLog();
    client.stop();
    EXPECT_EQ(client.wait(), 0) << client.readLog();
}

}  // namespace
}  // namespace veltrane::test
