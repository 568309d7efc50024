/*
 * Checks how the root numbers, writes and reports screenshots, working on real files in a
 * temporary folder. A test seeds the stored counter and a few existing pictures, then calls take,
 * which triggers the capture and returns the file name the root recorded. The counter lives in the
 * StringManager singleton, so it outlasts a single capture, and SetUp puts it back to 1 before
 * each test. The cases then compare the name, the counter and the folder's contents, both for
 * captures that succeed and for those that write nothing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Nuvra/Core/StringManager.h"
#include "Nuvra/GUI/Panel.h"
#include "Nuvra/GUI/Tests/GUIFixture.h"
#include "Nuvra/Video/Tests/Support/DecodedImage.h"
#include "Support/TemporaryDirectory.h"

namespace nuvra::gui::test {
namespace {

using core::Singleton;
using core::StringManager;
using core::Vector;
using ::testing::EndsWith;
using veltrane::test::Pixel;

class ScreenShotTest : public GUIFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        root = std::make_unique<InspectableGUI>(GUI::INPUT | GUI::RENDER);
        root->setScreenShotDirectory(folder.getPath() + "/");
        root->setScreenShotPrefix("Shot");
        root->setScreenShotCounterKey("gScreenShotCounter");
        settings().set("gScreenShotCounter", 1u);
    }
    void TearDown() override {
        // The root goes first, while everything GUIFixture set up still stands; this is the
        // reverse of the order in SetUp.
        root.reset();
        GUIFixture::TearDown();
    }

    static StringManager& settings() { return Singleton<StringManager>::getInstance(); }
    static unsigned int counter() { return settings().getUnsignedInt("gScreenShotCounter"); }
    void place(const std::vector<std::string>& names) const {
        for (const std::string& name : names) {
            // The known content lets a test tell an untouched file from an overwritten one.
            folder.writeFile(name, "kept");
        }
    }
    // The name of the file written, or "".
    std::string take(GUI::FILETYPE type) {
        root->takeScreenShot(type);
        return root->lastScreenShot;
    }

    veltrane::test::TemporaryDirectory folder;
    std::unique_ptr<InspectableGUI> root;
};

TEST_F(ScreenShotTest, ANewNumberFillsTheGapThatHoldsTheFirstFreeNumberFromTheStoredOne) {
    place({"Shot002.png", "Shot003.jpg", "Shot006.png", "Shot007.jpg"});
    // Numbers 2, 3, 6 and 7 are taken, whichever the extension. From 2 the search climbs to 4;
    // from the free 5 it drops to 4, the start of that gap; from 9 it drops to 8, just above 7.
    // Zero counts as 1.
    for (const auto& [stored, expected] : {std::pair{2u, 4u}, {5u, 4u}, {9u, 8u}, {1u, 1u}, {0u, 1u}}) {
        EXPECT_EQ(root->findFreeScreenShotNumber(stored), expected) << "stored " << stored;
    }
    settings().set("gScreenShotCounter", 5u);
    EXPECT_EQ(take(GUI::PNG), "Shot004.png");
    EXPECT_EQ(counter(), 4u);
    settings().set("gScreenShotCounter", 9u);
    EXPECT_EQ(take(GUI::JPG), "Shot008.jpg");
    EXPECT_EQ(counter(), 8u);
}

TEST_F(ScreenShotTest, AStoredZeroNeverOverwritesTheFirstPicture) {
    place({"Shot001.jpg"});
    settings().set("gScreenShotCounter", 0u);
    // The JPG holds number 1 for both types, so even a PNG moves on to 2.
    EXPECT_EQ(take(GUI::PNG), "Shot002.png");
    EXPECT_EQ(counter(), 2u);
    EXPECT_EQ(folder.readFile("Shot001.jpg"), "kept");
}

TEST_F(ScreenShotTest, TheNumberHasAtLeastThreeDigitsAndATakenNumberIsPassedOver) {
    place({"Shot999.jpg"});
    settings().set("gScreenShotCounter", 999u);
    // Three digits are a minimum width, so 1000 is written in full and not cut.
    EXPECT_EQ(take(GUI::JPG), "Shot1000.jpg");
    EXPECT_TRUE(folder.exists("Shot1000.jpg"));
    settings().set("gScreenShotCounter", 1u);
    EXPECT_EQ(take(GUI::JPG), "Shot001.jpg");
    EXPECT_EQ(counter(), 1u);
    // The counter still says 1, but the picture just taken now occupies that number.
    EXPECT_EQ(take(GUI::PNG), "Shot002.png");
}

TEST_F(ScreenShotTest, TheFilesHoldTheFrameAsDrawn) {
    addPlainTexture("tPane", 4, 4, video::test::BLUE);
    addPlainTexture("tField", 4, 4, video::test::GREEN);
    Panel panel(Vector(300, 200), Vector(200, 100), "");
    root->add(&panel);
    root->render();
    const std::vector<unsigned char> frame = display().readPixels();
    // Three bytes a pixel in rows of 1024: this is the pixel (400, 250), the middle of the panel.
    const std::size_t centre = (250 * 1024 + 400) * 3;
    const Pixel drawn{frame[centre], frame[centre + 1], frame[centre + 2]};
    ASSERT_EQ(drawn, video::test::BLUE);

    ASSERT_EQ(take(GUI::PNG), "Shot001.png");
    const std::string png = folder.readFile("Shot001.png");
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    const video::test::DecodedImage decoded = video::test::decode(folder / "Shot001.png");
    EXPECT_EQ(decoded.width, 1024);
    EXPECT_EQ(decoded.height, 768);
    EXPECT_EQ(decoded.at(400, 250), drawn);

    ASSERT_EQ(take(GUI::JPG), "Shot002.jpg");
    EXPECT_EQ(folder.readFile("Shot002.jpg").substr(0, 3), "\xFF\xD8\xFF");
}

TEST_F(ScreenShotTest, TheNumberIsStoredBeforeTheCaptureAndAFailedCaptureNamesNoFile) {
    // A prefix into a folder that does not exist: the number is free, the file cannot be made.
    root->setScreenShotPrefix("Missing/Shot");
    settings().set("gScreenShotCounter", 3u);
    EXPECT_EQ(take(GUI::PNG), "");
    // With no picture in the way, the search falls from 3 to 1. The counter shows that 1 although
    // no file came of it.
    EXPECT_EQ(counter(), 1u);
    EXPECT_EQ(countLogLines("Warning: "), 1);
}

TEST_F(ScreenShotTest, AMissingFolderIsMadeButNotItsParents) {
    root->setScreenShotDirectory(folder / "ScreenShots/");
    EXPECT_EQ(take(GUI::PNG), "Shot001.png");
    EXPECT_TRUE(folder.exists("ScreenShots/Shot001.png"));

    // From the programs' folder, as the client names it.
    settings().set("gScreenShotCounter", 5u);
    root->setScreenShotDirectory("../ScreenShots/Deep/");
    EXPECT_EQ(root->getScreenShotDirectory(), "../ScreenShots/Deep/");
    EXPECT_EQ(take(GUI::PNG), "");
    EXPECT_FALSE(std::filesystem::exists("../ScreenShots"));
    // Here the folder itself could not be made, and the counter stays as it was, unlike after a
    // failed capture.
    EXPECT_EQ(counter(), 5u);
    ASSERT_EQ(countLogLines("Warning: "), 1);
    EXPECT_EQ(countLogLines("takeScreenShot"), 1);
    EXPECT_EQ(countLogLines("No such file or directory"), 1);
}

TEST_F(ScreenShotTest, NoFolderOrAnUnknownTypeWritesNothing) {
    // No setting has this key. The first two attempts return quietly, so they end before the
    // counter is needed; the last one has a folder and a known type and fails on the key.
    root->setScreenShotCounterKey("gNone");
    root->setScreenShotDirectory("");
    EXPECT_EQ(take(GUI::PNG), "");
    root->setScreenShotDirectory(folder.getPath() + "/");
    EXPECT_EQ(take(static_cast<GUI::FILETYPE>(2)), "");
    EXPECT_TRUE(std::filesystem::is_empty(folder.getPath()));
    EXPECT_THAT(failureOf([this] { root->takeScreenShot(GUI::JPG); }),
                EndsWith("Error: \"gNone\" does not exist."));
    EXPECT_EQ(root->lastScreenShot, "");
}

}  // namespace
}  // namespace nuvra::gui::test
