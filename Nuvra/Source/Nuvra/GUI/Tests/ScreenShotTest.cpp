#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Nuvra/Core/StringManager.h"
#include "Nuvra/GUI/ScreenShotSeries.h"
#include "Nuvra/GUI/Tests/GUIFixture.h"
#include "Nuvra/Video/Tests/Support/DecodedImage.h"
#include "Support/TemporaryDirectory.h"

namespace nuvra::gui::test {
namespace {

using core::Singleton;
using core::StringManager;
using ::testing::EndsWith;
using ::testing::HasSubstr;

class ScreenShotTest : public GUIFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        series.setDirectory(folder.getPath() + "/");
        series.setPrefix("Shot");
        series.setCounterKey("gScreenShotCounter");
        settings().set("gScreenShotCounter", 1u);
    }

    static StringManager& settings() { return Singleton<StringManager>::getInstance(); }
    unsigned int counter() const { return settings().getUnsignedInt("gScreenShotCounter"); }
    void place(const std::vector<std::string>& names) const {
        for (const std::string& name : names) {
            folder.writeFile(name, "kept");
        }
    }

    veltrane::test::TemporaryDirectory folder;
    ScreenShotSeries series;
};

TEST_F(ScreenShotTest, ANewNumberFillsTheGapThatHoldsTheFirstFreeNumberFromTheStoredOne) {
    place({"Shot002.png", "Shot003.jpg", "Shot006.png", "Shot007.jpg"});
    for (const auto& [stored, expected] : {std::pair{2u, 4u}, {5u, 4u}, {9u, 8u}, {1u, 1u}, {0u, 1u}}) {
        EXPECT_EQ(series.findFreeScreenShotNumber(stored), expected) << "stored " << stored;
    }
    settings().set("gScreenShotCounter", 2u);
    EXPECT_EQ(series.takeScreenShot(ScreenShotSeries::PNG), "Shot004.png");
    EXPECT_EQ(counter(), 4u);
}

TEST_F(ScreenShotTest, AStoredZeroNeverOverwritesTheFirstPicture) {
    place({"Shot001.jpg"});
    settings().set("gScreenShotCounter", 0u);
    EXPECT_EQ(series.takeScreenShot(ScreenShotSeries::PNG), "Shot002.png");
    EXPECT_EQ(counter(), 2u);
    EXPECT_EQ(folder.readFile("Shot001.jpg"), "kept");
}

TEST_F(ScreenShotTest, TheNumberHasAtLeastThreeDigitsAndMore) {
    place({"Shot999.jpg"});
    settings().set("gScreenShotCounter", 999u);
    EXPECT_EQ(series.takeScreenShot(ScreenShotSeries::JPG), "Shot1000.jpg");
    EXPECT_TRUE(folder.exists("Shot1000.jpg"));
    // The next one finds its number taken.
    settings().set("gScreenShotCounter", 1u);
    EXPECT_EQ(series.takeScreenShot(ScreenShotSeries::JPG), "Shot001.jpg");
    EXPECT_EQ(series.takeScreenShot(ScreenShotSeries::JPG), "Shot002.jpg");
}

TEST_F(ScreenShotTest, TheNumberIsStoredBeforeTheCaptureAndAFailedCaptureNamesNoFile) {
    // A prefix into a folder that does not exist: the number is free, the file cannot be made.
    series.setPrefix("Missing/Shot");
    settings().set("gScreenShotCounter", 3u);
    EXPECT_EQ(series.takeScreenShot(ScreenShotSeries::PNG), "");
    EXPECT_EQ(counter(), 1u);
    EXPECT_EQ(countLogLines("Warning: "), 1);
}

TEST_F(ScreenShotTest, AMissingFolderIsMadeButNotItsParents) {
    series.setDirectory(folder / "ScreenShots/");
    EXPECT_EQ(series.takeScreenShot(ScreenShotSeries::PNG), "Shot001.png");
    EXPECT_TRUE(folder.exists("ScreenShots/Shot001.png"));

    settings().set("gScreenShotCounter", 5u);
    series.setDirectory(folder / "Absent/Deep/");
    EXPECT_EQ(series.takeScreenShot(ScreenShotSeries::PNG), "");
    EXPECT_FALSE(folder.exists("Absent"));
    EXPECT_EQ(counter(), 5u);
    ASSERT_EQ(countLogLines("Warning: "), 1);
    EXPECT_EQ(countLogLines("takeScreenShot"), 1);
    EXPECT_EQ(countLogLines("No such file or directory"), 1);
}

TEST_F(ScreenShotTest, NoFolderOrAnUnknownTypeWritesNothing) {
    series.setCounterKey("gNone");
    series.setDirectory("");
    EXPECT_EQ(series.takeScreenShot(ScreenShotSeries::PNG), "");
    series.setDirectory(folder.getPath() + "/");
    EXPECT_EQ(series.takeScreenShot(static_cast<ScreenShotSeries::FILETYPE>(2)), "");
    EXPECT_TRUE(std::filesystem::is_empty(folder.getPath()));
    EXPECT_THAT(failureOf([this] { series.takeScreenShot(ScreenShotSeries::JPG); }),
                EndsWith("Error: \"gNone\" does not exist."));
}

}  // namespace
}  // namespace nuvra::gui::test
