/*
 * Presses the screenshot keys in a running client and checks which file appears, its format and
 * size, and the counter stored at exit. Each test prepares the ScreenShots path through a function
 * given to ClientUnderTest, waits for the start-up to complete and only then presses a key.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "ClientUnderTest.h"
#include "PictureFile.h"
#include "Support/PrivateXServer.h"

namespace veltrane::test {
namespace {

// Smaller than the screen, so a picture of 1100 x 800 shows that the window was taken and not the
// whole desktop.
const std::string WINDOWED = "vFullScreen = 0\nvWindowDisplayMode = 1100x800x32\n";

class ClientScreenShotTest : public ::testing::Test {
protected:
    // Waits until the file decodes: the client may still be writing it.
    static std::optional<ScreenImage> waitForPicture(const ClientUnderTest& client,
                                                     const std::string& relative) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::optional<ScreenImage> picture;
        // The file is decoded only once it exists, and a failed decoding counts as not there yet.
        // After 30 seconds the result is empty.
        while (!(client.getTree().exists(relative) &&
                 (picture = readPicture(client.getTree().path(relative)))) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return picture;
    }

    PrivateXServer screen;
};

TEST_F(ClientScreenShotTest, PrintTakesTheLowestFreeNumberOfItsGapAsJPEGAndWithLeftAltAsPNG) {
    ClientUnderTest client(screen, WINDOWED + "gScreenShotCounter = 5\n", {}, {},
                           {[](const InstallationTree& tree) {
                               // With 002 taken and the counter at 5, the free numbers below the
                               // counter reach down to 3, so the first picture must be 003 and not
                               // 001 or 006.
                               tree.writeFile("ScreenShots/Veltrane002.jpg", "an earlier picture");
                           }});
    ASSERT_TRUE(client.waitForLog("Complete.\n")) << client.readLog();
    ASSERT_TRUE(client.pressKeys("Print"));
    std::optional<ScreenImage> shot = waitForPicture(client, "ScreenShots/Veltrane003.jpg");
    ASSERT_TRUE(shot) << client.readLog();
    EXPECT_EQ(shot->getWidth(), 1100);
    EXPECT_EQ(shot->getHeight(), 800);
    shot->savePNG(screenshotPath("ClientScreenShot"));

    // Pressed only after the first picture is complete, so the numbers follow in order: 004, now
    // as PNG.
    ASSERT_TRUE(client.pressKeys("alt+Print"));
    ASSERT_TRUE(waitForPicture(client, "ScreenShots/Veltrane004.png")) << client.readLog();
    client.stop();
    ASSERT_EQ(client.wait(), 0) << client.readLog();
    // The counter ends at the last number used, below the 5 it started with.
    EXPECT_NE(client.readSettings().find("gScreenShotCounter = 4\n"), std::string::npos)
        << client.readSettings();
    EXPECT_FALSE(client.getTree().exists("ScreenShots/Veltrane005.jpg"));
}

TEST_F(ClientScreenShotTest, AScreenShotFolderThatCannotBeMadeIsWarnedAboutAndTheClientRunsOn) {
    ClientUnderTest client(screen, WINDOWED, {}, {}, {[](const InstallationTree& tree) {
                               // A plain file holds the folder's name, so creating the folder
                               // fails with the system's "File exists".
                               tree.writeFile("ScreenShots", "a plain file where the folder belongs");
                           }});
    ASSERT_TRUE(client.waitForLog("Complete.\n")) << client.readLog();
    ASSERT_TRUE(client.pressKeys("Print"));
    // No picture will come to wait for; the warning's text is the sign that the key was handled.
    ASSERT_TRUE(client.waitForLog("takeScreenShot")) << client.readLog();
    const std::string log = client.readLog();
    EXPECT_NE(log.find(": Warning: "), std::string::npos) << log;
    EXPECT_NE(log.find("File exists"), std::string::npos) << log;
    EXPECT_EQ(client.getTree().readFile("ScreenShots"), "a plain file where the folder belongs");
    // Checked before stop(), so that the exit status of 0 belongs to the requested close and not
    // to an earlier end.
    EXPECT_TRUE(client.getProcess().isRunning());
    client.stop();
    EXPECT_EQ(client.wait(), 0) << client.readLog();
}

}  // namespace
}  // namespace veltrane::test
