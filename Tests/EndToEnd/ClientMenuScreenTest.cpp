#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ClientUnderTest.h"
#include "PictureFile.h"
#include "Support/FloatWave.h"
#include "Support/PrivateXServer.h"
#include "Support/TemporaryDirectory.h"

namespace veltrane::test {
namespace {

using namespace std::chrono_literals;

// Full screen at the screen's 1280 x 1024.
const std::string FULL_SCREEN = "vFullScreen = 1\nvFullScreenDisplayMode = 0x0x0\n";

// Pixels of the rectangle for which the test holds.
long countPixels(const ScreenImage& picture, int x, int y, int width, int height,
                 const std::function<bool(const Pixel&)>& test) {
    long count = 0;
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            count += test(picture.at(column, row)) ? 1 : 0;
        }
    }
    return count;
}

// The main menu's panel and the version label, as a player sees them.
bool showsTheMenus(const ScreenImage& picture) {
    const long menu = countPixels(picture, 540, 440, 200, 205, [](const Pixel& pixel) {
        return std::max({pixel.red, pixel.green, pixel.blue}) > 8;
    });
    const long version = countPixels(picture, 1075, 1009, 200, 10, [](const Pixel& pixel) {
        return std::min({pixel.red, pixel.green, pixel.blue}) > 64;
    });
    return menu > 200L * 205 / 2 && version > 0;
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 60s) {
    for (const auto deadline = std::chrono::steady_clock::now() + timeout;
         std::chrono::steady_clock::now() < deadline;) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(20ms);
    }
    return condition();
}

class ClientMenuScreenTest : public ::testing::Test {
protected:
    // The client's audio in a float WAVE file, through OpenAL Soft's wave writer.
    std::map<std::string, std::string> waveOutput() const {
        audio.writeFile("alsoft.conf",
                        "[general]\nchannels = stereo\nfrequency = 44100\n[wave]\nfile = " + wavePath + "\n");
        return {{"ALSOFT_DRIVERS", "wave"}, {"ALSOFT_CONF", audio / "alsoft.conf"}};
    }
    // The loudest sample heard so far; nothing while the output holds less than that many seconds.
    std::optional<float> loudest(double seconds) const {
        if (!std::filesystem::exists(wavePath) || std::filesystem::file_size(wavePath) < 4096) {
            return std::nullopt;
        }
        unsigned int channels = 0;
        const std::vector<float> samples = readFloatWave(readWholeFile(wavePath), channels);
        if (channels == 0 || samples.size() < seconds * 44100 * channels) {
            return std::nullopt;
        }
        float peak = 0;
        for (float sample : samples) {
            peak = std::max(peak, std::fabs(sample));
        }
        return peak;
    }

    PrivateXServer screen;
    TemporaryDirectory audio;
    std::string wavePath = audio / "Output.wav";
};

TEST_F(ClientMenuScreenTest, TheCurtainLiftsOffTheMainMenuAndTheVersionAndTheScreenShotShowsThem) {
    ClientUnderTest client(screen, FULL_SCREEN);
    ASSERT_TRUE(client.waitForLog("Complete.\n")) << client.readLog();
    ASSERT_TRUE(eventually([&] { return showsTheMenus(screen.captureScreen()); })) << client.readLog();
    ASSERT_TRUE(client.pressKeys("Print"));
    std::optional<ScreenImage> shot;
    ASSERT_TRUE(eventually([&] {
        const std::string file = "ScreenShots/Veltrane001.jpg";
        return client.getTree().exists(file) && (shot = readPicture(client.getTree().path(file)));
    })) << client.readLog();
    shot->savePNG(screenshotPath("ClientMenuScreen"));
    EXPECT_EQ(shot->getWidth(), 1280);
    EXPECT_EQ(shot->getHeight(), 1024);
    EXPECT_TRUE(showsTheMenus(*shot));
    client.stop();
    EXPECT_EQ(client.wait(), 0) << client.readLog();
}

TEST_F(ClientMenuScreenTest, TheMenuMusicIsHeardAtFullMusicVolume) {
    ClientUnderTest client(screen, FULL_SCREEN + "aMusicVolume = 1\n", {}, waveOutput());
    ASSERT_TRUE(client.waitForLog("Complete.\n")) << client.readLog();
    EXPECT_TRUE(eventually([&] {
        const std::optional<float> peak = loudest(0.5);
        return peak && *peak > 0.01f;
    })) << client.readLog();
    client.stop();
    EXPECT_EQ(client.wait(), 0) << client.readLog();
}

TEST_F(ClientMenuScreenTest, TheMenusStaySilentWithoutMusicVolume) {
    ClientUnderTest client(screen, FULL_SCREEN + "aMusicVolume = 0\n", {}, waveOutput());
    ASSERT_TRUE(client.waitForLog("Complete.\n")) << client.readLog();
    ASSERT_TRUE(eventually([&] { return showsTheMenus(screen.captureScreen()); })) << client.readLog();
    // Seconds of output heard, beyond the start-up, with the menus shown.
    std::optional<float> peak;
    ASSERT_TRUE(eventually([&] { return (peak = loudest(3)).has_value(); }));
    EXPECT_EQ(*peak, 0.0f);
    client.stop();
    EXPECT_EQ(client.wait(), 0) << client.readLog();
}

}  // namespace
}  // namespace veltrane::test
