/*
 * Runs three of the client's start-up steps one at a time and checks what they leave in the
 * singletons they fill. The fixture prepares the window, the null sound driver and the settings. A
 * test then writes its input files or settings, calls a single step and reads the texture, height
 * field, mixer or transfer manager afterwards. Inputs have to be in place before the step runs,
 * since the step reads them as it goes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Network/FileTransferManager.h"
#include "Nuvra/System/Executable.h"
#include "Nuvra/Video/Tests/Support/InstalledResourceTest.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/BuildPaths.h"
#include "Support/HTTPStandIn.h"
#include "Support/ManualTicks.h"
#include "Veltrane/Client/Core/ClientSettings.h"
#include "Veltrane/Client/Game/Game.h"
#include "Veltrane/Client/Scene/HeightfieldManager.h"

namespace veltrane::client::game {
namespace {

using nuvra::core::Singleton;
using nuvra::core::StringManager;
using veltrane::test::PNGLayout;

// The client's steps one by one, in an installation whose Binaries/ folder
// is the working directory, on the test's window.
class StepsUnderTest : public Game {
public:
    using Game::initAudio;
    using Game::initNetwork;
    using Game::initResources;
};

class GameStepsTest : public nuvra::video::test::InstalledResourceTest {
protected:
    void SetUp() override {
        // Never real sound hardware.
        setenv("ALSOFT_DRIVERS", "null", 1);
        // The driver variable is set before this call, because OpenAL Soft reads it when it first
        // starts; set after a device was opened, it would come too late.
        InstalledResourceTest::SetUp();
        core::registerClientSettings();
    }

    static StringManager& settings() { return Singleton<StringManager>::getInstance(); }
    void writeSquare(const std::string& relative, int side) const {
        // Three bytes a pixel, all 128, so a side of 4 takes 48 bytes. The pictures differ in size
        // alone, and the size tells a test which one was loaded.
        writeImage(relative, side, side, PNGLayout::RGB, std::vector<std::uint8_t>(side * side * 3, 128));
    }

    // The splash's pauses pass at once.
    ManualTicks ticks;
    // Declared after the ticks, so the manual time is there before the game is built and outlives
    // it.
    StepsUnderTest game;
};

TEST_F(GameStepsTest, TheModDataWinsOverTheDataAndHeightFieldsComeFromTheDataOnly) {
    for (const char* picture : {"NuvraStudiosLogo.png", "LoadingDot.png"}) {
        std::filesystem::copy_file(test::sourcePath(std::string("Data/Textures/") + picture),
                                   path(std::string("Data/Textures/") + picture));
    }
    // Rock lies in both directories, 4 pixels wide in the data and 2 in the mod data, so a loaded
    // width of 2 shows that the mod's copy won. Sand is missing from the mod and has to come from
    // the data.
    writeSquare("Data/Textures/Rock.png", 4);
    writeSquare("ModData/Textures/Rock.png", 2);
    writeSquare("Data/Textures/Sand.png", 4);
    // The two Ground0 files differ in their height byte: 0x40 is 64 and gives 64 / 255, about
    // 0.25, while the mod's 0x7f would give about 0.5. Hill exists in the mod only and therefore
    // must not be registered.
    writeFile("Data/Heightfields/Ground0.hfd", std::string(256, '\x40'));
    writeFile("ModData/Heightfields/Ground0.hfd", std::string(256, '\x7f'));
    writeFile("ModData/Heightfields/Hill.hfd", std::string(256, '\x7f'));

    game.initResources();
    // The splash's last frame stays on screen: the logo and three lit dots.
    const veltrane::test::ScreenImage shown = screen().captureScreen();
    shown.savePNG(veltrane::test::screenshotPath("ClientSplash"));
    // The dots are 8 pixels wide and stand side by side in the bottom left corner, so (20, 476) is
    // the middle of the third one, the last to light up.
    const veltrane::test::Pixel lit = shown.at(3 * 8 - 4, 480 - 4);
    EXPECT_GT(lit.red, 150) << int(lit.red);
    const nuvra::video::TextureManager& textures = Singleton<nuvra::video::TextureManager>::getInstance();
    EXPECT_EQ(textures.get("tRock").getSize(), nuvra::core::Vector(2, 2, 0, 1));
    EXPECT_EQ(textures.get("tSand").getSize(), nuvra::core::Vector(4, 4, 0, 1));
    // The splash's pictures were there before the directories were read.
    EXPECT_NE(textures.find("tNuvraStudiosLogo"), nullptr);
    scene::HeightfieldManager& heightfields = Singleton<scene::HeightfieldManager>::getInstance();
    EXPECT_EQ(heightfields.find("hfdHill"), nullptr);
    const auto* ground = static_cast<const scene::Heightfield*>(heightfields.find("hfdGround0"));
    // Stops the test here when the height field is missing, as the next line reads through the
    // pointer.
    ASSERT_NE(ground, nullptr);
    EXPECT_FLOAT_EQ(ground->getHeights()[0], 64.0f / 255.0f);
    for (const char* step : {"Initializing textures...", "Initializing fonts...", "Initializing shaders...",
                             "Initializing models...", "Initializing animations...", "Initializing sounds...",
                             "Initializing music...", "Initializing heightfields..."}) {
        // Exactly one line per kind, even where two directories are read for it.
        EXPECT_EQ(countLogLines(step), 1) << step;
    }
}

TEST_F(GameStepsTest, TheMixerTakesTheStoredVolumesWithinItsRange) {
    // One value above the range, one inside it and one at its lower end: 2 has to come out as 1,
    // .3 unchanged, and 0 as silence instead of being taken for a missing value. The announcer's
    // volume is not set here and is expected at full.
    settings().set("aMasterVolume", "2");
    settings().set("aMusicVolume", ".3");
    settings().set("aEffectsVolume", "0");
    game.initAudio();
    nuvra::audio::Mixer& mixer = Singleton<nuvra::audio::Mixer>::getInstance();
    EXPECT_FLOAT_EQ(mixer.getVolume(""), 1.0f);
    EXPECT_FLOAT_EQ(mixer.getVolume("Music"), 0.3f);
    EXPECT_FLOAT_EQ(mixer.getVolume("Effects"), 0.0f);
    EXPECT_FLOAT_EQ(mixer.getVolume("Announcer"), 1.0f);
}

TEST_F(GameStepsTest, ALaterDownloadNamesTheClientAndItsPlatform) {
    // The expected user agent begins with this name, so it is set before the network step.
    Singleton<nuvra::system::Executable>::getInstance().setName("Veltrane");
    game.initNetwork();
    veltrane::test::HTTPStandIn host;
    host.serve("/News.txt", {200, "News"});
    std::string body;
    nuvra::network::FileTransferManager& transfers =
        Singleton<nuvra::network::FileTransferManager>::getInstance();
    transfers.download(host.url("/News.txt"), body);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The transfer is polled every 10 milliseconds for at most 30 seconds, so one that never
    // finishes fails the checks below instead of hanging the test.
    while (!transfers.hasFinished(host.url("/News.txt")) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(body, "News");
    // An assertion, because the next line takes the first request from the list.
    ASSERT_EQ(host.getRequests().size(), 1u);
    EXPECT_EQ(host.getRequests()[0].headers["user-agent"], "Veltrane (Linux-x86_64)");
}

}  // namespace
}  // namespace veltrane::client::game
