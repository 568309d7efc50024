#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Nuvra/Core/Logger.h"
#include "Nuvra/System/Executable.h"
#include "Nuvra/Video/Tests/Support/InstalledResourceTest.h"
#include "Support/ManualTicks.h"
#include "Support/ScreenImage.h"
#include "Support/TemporaryDirectory.h"
#include "Support/TestLock.h"
#include "Veltrane/Client/GUI/UpdaterGUI.h"
#include "Veltrane/Client/GUI/UpdaterResources.h"
#include "Veltrane/Client/GUI/UpdaterScreen.h"
#include "Veltrane/Shared/Core/Tests/Support/UpdateHostStandIn.h"
#include "Veltrane/Shared/Core/Tests/Support/UpdaterArguments.h"
#include "Veltrane/Shared/Core/Updater.h"

namespace veltrane::client::gui {
namespace {

using nuvra::core::Singleton;
using veltrane::test::Pixel;
using veltrane::test::ScreenImage;

// The text a label holds, its lines joined by line feeds.
std::string textOf(const nuvra::gui::Label& label) {
    std::string text;
    for (const nuvra::video::Text::Line& line : const_cast<nuvra::gui::Label&>(label).getText().getLines()) {
        text += text.empty() ? "" : "\n";
        for (const nuvra::video::Text::Segment& segment : line) {
            text += segment.text;
        }
    }
    return text;
}

// The updater window's root counting the frames it draws, with a look at each once it is shown.
class CountingUpdaterGUI : public UpdaterGUI {
public:
    using UpdaterGUI::UpdaterGUI;
    void render() override {
        ++frames;
        UpdaterGUI::render();
        if (afterFrame) {
            afterFrame();
        }
    }
    unsigned int frames = 0;
    std::function<void()> afterFrame;
};

// A program "Veltrane" started from its installation's Binaries/ folder, its
// updater window open at 512 x 384 with the built-in pictures and font, on
// the test's clock.
class UpdaterWindowTest : public nuvra::video::test::InstalledResourceTest {
protected:
    void SetUp() override {
        InstalledResourceTest::SetUp();
        writeFile("Binaries/Veltrane", "the program");
        Singleton<nuvra::system::Executable>::getInstance().setPath(path("Binaries/Veltrane"));
        display().setMode("512x384x32");
        // The first frame after a change of size may still have the old one.
        display().swapBuffers();
        UpdaterResources::addTextures();
        UpdaterResources::addFont();
    }

    static void startProgram(const std::vector<std::string>& arguments) {
        shared::core::test::parseUpdaterArguments(arguments);
    }

    ManualTicks ticks;
};

TEST_F(UpdaterWindowTest, ThePassShowsItsLastLogLineFromItsFirstBlankOnAndALineWithoutOneWhole) {
    startProgram({"--no-update"});
    shared::core::Updater updater;
    UpdaterGUI window(updater);
    UpdaterScreen& screen = window.getUpdaterScreen();
    EXPECT_EQ(screen.getStatusLabel().getPosition(), nuvra::core::Vector(10, 310, 0, 1));
    EXPECT_EQ(screen.getStatusLabel().getSize(), nuvra::core::Vector(492, 64, 0, 1));
    NUVRA_LOG("Checking for updates...");
    NUVRA_LOG("Downloading \"Data\\cz\" (1/2)...");
    screen.update(0);
    // Shown as it was logged: a backslash in a quoted name is no colour markup.
    EXPECT_EQ(textOf(screen.getStatusLabel()), "Downloading \"Data\\cz\" (1/2)...");
    NUVRA_LOGGER.setPrintTimestamp(false);
    NUVRA_LOG("Solitary");
    NUVRA_LOGGER.setPrintTimestamp(true);
    screen.update(0);
    EXPECT_EQ(textOf(screen.getStatusLabel()), "Solitary");
    // A pass without new lines keeps the last one.
    screen.update(0);
    EXPECT_EQ(textOf(screen.getStatusLabel()), "Solitary");
}

TEST_F(UpdaterWindowTest, AnUpdaterDoneAtTheFirstPassEndsTheLoopBeforeAnythingIsDrawn) {
    startProgram({"--no-update"});
    shared::core::Updater updater;
    CountingUpdaterGUI window(updater);
    EXPECT_EQ(window.getScreen(), &window.getUpdaterScreen());
    EXPECT_TRUE(window.isSystemEnabled(nuvra::gui::GUI::INPUT));
    EXPECT_TRUE(window.isSystemEnabled(nuvra::gui::GUI::RENDER));
    EXPECT_FALSE(window.isSystemEnabled(nuvra::gui::GUI::NETWORK));
    EXPECT_FALSE(window.isSystemEnabled(nuvra::gui::GUI::AUDIO));
    window.run();
    EXPECT_TRUE(window.isQuitting());
    EXPECT_EQ(window.frames, 0u);
    EXPECT_EQ(ticks.getSleptTime(), 0u);
}

// The updater asks the file-list host on port 80, which here answers late.
TEST_F(UpdaterWindowTest, WhileTheUpdaterWorksTheWindowFadesInAt30PassesASecondAndShowsItsProgress) {
    veltrane::test::TestLock portLock{"http-port-80"};
    veltrane::test::TemporaryDirectory hosted;
    shared::core::test::UpdateHostStandIn host{hosted.getPath(), 80};
    host.setDelay(std::chrono::milliseconds(1500));
    startProgram({});
    shared::core::Updater updater;
    ASSERT_EQ(updater.getStatus(), 1);
    CountingUpdaterGUI window(updater);
    const nuvra::gui::Label& status = window.getUpdaterScreen().getStatusLabel();
    std::vector<std::string> shownLines;
    std::optional<ScreenImage> faded;
    window.afterFrame = [&] {
        if (shownLines.empty() || shownLines.back() != textOf(status)) {
            shownLines.push_back(textOf(status));
        }
        // A third of a second in: faded in, the updater waiting for its first list.
        if (window.frames == 10) {
            const ScreenImage whole = screen().captureScreen();
            faded.emplace(512, 384);
            for (int y = 0; y < 384; ++y) {
                for (int x = 0; x < 512; ++x) {
                    faded->set(x, y, whole.at(x, y));
                }
            }
        }
    };
    window.run();
    // Without file lists there is nothing to update: the loop ends by itself.
    EXPECT_EQ(updater.getStatus(), 0);
    EXPECT_EQ(host.getListRequests(), std::vector<std::string>{"/Generic.4.fl"});
    ASSERT_GT(window.frames, 10u);
    // Every pass that drew a frame waited for its thirtieth of a second.
    EXPECT_NEAR(ticks.getSleptTime(), window.frames * 1000.0 / 30, 1.0) << window.frames;
    EXPECT_EQ(window.getUpdaterScreen().getAlpha(), 1);
    // The check's progress was on screen; its last word is taken by the last pass.
    EXPECT_NE(std::find(shownLines.begin(), shownLines.end(), "Checking for updates..."), shownLines.end())
        << testing::PrintToString(shownLines);
    EXPECT_EQ(textOf(status).find("FileTransfer.cpp("), 0u) << textOf(status);

    ASSERT_TRUE(faded);
    faded->savePNG(veltrane::test::screenshotPath("UpdaterWindow"));
    // The picture fills the window, and the line stands in its band in white.
    EXPECT_EQ(faded->count(Pixel{}, 0, 0, 512, 384), 0);
    EXPECT_GT(faded->count(Pixel{255, 255, 255}, 10, 310, 492, 64), 50);
    EXPECT_EQ(faded->count(Pixel{255, 255, 255}, 0, 0, 512, 300), 0);
}

}  // namespace
}  // namespace veltrane::client::gui
