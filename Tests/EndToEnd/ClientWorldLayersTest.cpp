#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ClientUnderTest.h"
#include "ScreenWaits.h"
#include "Support/PrivateXServer.h"
#include "Support/ScreenImage.h"
#include "Support/TestLock.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/World.h"
#include "WorldProbe.h"
#include "WorldScreenEntry.h"

namespace veltrane::test {
namespace {

using nuvra::core::Vector;
using shared::world::Territory;

constexpr int SCREEN_WIDTH = PrivateXServer::WIDTH;
constexpr int SCREEN_HEIGHT = PrivateXServer::HEIGHT;
// The in-game menu, 200 x 175, and the settings panel, 435 x 405, stand in
// the middle of the screen.
constexpr int MENU_X = (SCREEN_WIDTH - 200) / 2;
constexpr int MENU_Y = (SCREEN_HEIGHT - 175 + 1) / 2;
constexpr int SETTINGS_X = (SCREEN_WIDTH - 435 + 1) / 2;
constexpr int SETTINGS_Y = (SCREEN_HEIGHT - 405 + 1) / 2;
// Inside the settings panel: the middles of its tabs, of the check boxes (a
// row 25 high for each) and of OK.
constexpr int GENERAL_TAB_X = 60;
constexpr int VIDEO_TAB_X = 165;
constexpr int TAB_Y = 45;
constexpr int CHECK_BOX_X = 228;
constexpr int GRID_Y = 250;
constexpr int SHADOWS_Y = 225;
constexpr int BLOOM_Y = 300;
constexpr int DESATURATION_Y = 325;
constexpr int OK_X = 365;
constexpr int OK_Y = 385;

// The world between the operations and the chat at the left and the panels at the right.
const ViewRectangle WORLD_AREA{150, 150, 880, 600};

double meanSaturation(const ScreenImage& picture, const ViewRectangle& area) {
    double total = 0;
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            const Pixel pixel = picture.at(x, y);
            const int high = std::max({pixel.red, pixel.green, pixel.blue});
            const int low = std::min({pixel.red, pixel.green, pixel.blue});
            total += high > 0 ? static_cast<double>(high - low) / high : 0;
        }
    }
    return total / (static_cast<double>(area.width) * area.height);
}

// The client plays single player full screen with the weather off and the
// camera held still, and switches the world's layers one after another in
// the settings panel of the in-game menu, so that world and camera stay the
// same between the pictures: the grid, the shadows and the bloom start on,
// the desaturation off.
class ClientWorldLayersTest : public ::testing::Test {
protected:
    static ClientSetup ownRegistry() {
        ClientSetup setup;
        setup.sharesRegistry = false;
        return setup;
    }

    bool menuShown() const { return showsTitleInFull(screen.captureScreen(), MENU_X, MENU_Y, 200); }

    // Escape, S, the tab, the box and OK, then Escape for the menu; the world
    // stands still again once the pointer rests over the players panel. Each
    // key goes once the client has drawn a whole frame after what came
    // before: Escape opens and closes the menu, and a key the client reads in
    // the pass that still handles the last click acts on the panels as they
    // were.
    void toggle(int tabX, int boxY) {
        ASSERT_TRUE(pressAfterAWholeFrame("Escape"));
        ASSERT_TRUE(eventually([&] { return menuShown(); })) << client.readLogs();
        ASSERT_TRUE(pressAfterAWholeFrame("s"));
        if (!eventually(
                [&] { return showsTitleInFull(screen.captureScreen(), SETTINGS_X, SETTINGS_Y, 435); })) {
            keepPicture("ClientWorldLayersNoSettings");
            FAIL() << client.readLogs();
        }
        ASSERT_TRUE(client.click(SETTINGS_X + tabX, SETTINGS_Y + TAB_Y));
        ASSERT_TRUE(client.click(SETTINGS_X + CHECK_BOX_X, SETTINGS_Y + boxY));
        ASSERT_TRUE(client.click(SETTINGS_X + OK_X, SETTINGS_Y + OK_Y));
        // Off the world at once, before the territory under OK shows its hint.
        ASSERT_TRUE(client.movePointer(1165, 150));
        ASSERT_TRUE(eventually([&] { return menuShown(); })) << client.readLogs();
        ASSERT_TRUE(pressAfterAWholeFrame("Escape"));
        ASSERT_TRUE(eventually([&] { return !menuShown(); })) << client.readLogs();
        if (!eventually([&] { return waitForTheLaidOutWorld(client, screen); })) {
            keepPicture("ClientWorldLayersNotStill");
            FAIL() << client.readLogs();
        }
    }

    bool pressAfterAWholeFrame(const std::string& keys) {
        return waitForWholeFrame(client, picturesTaken) && client.pressKeys(keys);
    }

    ScreenImage keepPicture(const std::string& name) {
        ScreenImage shown = screen.captureScreen();
        shown.savePNG(screenshotPath(name));
        return shown;
    }

    TestLock gamePort{"game-port-5121"};
    TestLock registry{ClientUnderTest::REGISTRY_LOCK};
    PrivateXServer screen;
    ClientUnderTest client{screen,
                           worldFullScreen() +
                               "pFirstGame = 0\ngPopupTips = 0\ngScrollSpeed = 0\n"
                               "gGrid = 1\nvShadows = 1\nvBloom = 1\nvDesaturation = 0\n",
                           {},
                           {},
                           ownRegistry()};
    std::optional<WorldProbe> probe;
    int picturesTaken = 0;
};

TEST_F(ClientWorldLayersTest, WaterGridShadowsBloomAndDesaturationShowAndFollowTheSettings) {
    enterTheWorldFullScreen(client, screen);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitForTheLaidOutWorld(client, screen)) << client.readLogs();
    probe.emplace(5121);
    ASSERT_TRUE(probe->watch("Probe"));
    // A spectator the server stops hearing from ends the game.
    probe->keepListening();
    ASSERT_TRUE(waitForStillWorld(screen));
    const ScreenImage layered = keepPicture("ClientWorldLayersAll");
    const WorldProjection projection = probe->getProjection(Vector(SCREEN_WIDTH, SCREEN_HEIGHT));
    ASSERT_TRUE(showsTheWorld(WORLD_AREA, SCREEN_WIDTH, SCREEN_HEIGHT));

    // Water is bluer than the land: the centres of the lakes and of the bare
    // land in clear view.
    // Of the bare land: the middle of each territory's own edge on the
    // negative-x side, where its outline runs 24 above the territories'
    // plane, and its centre.
    struct LandSpots {
        ViewRectangle edge;
        ViewRectangle centre;
    };
    std::vector<LandSpots> land;
    double lakeBlue = 0;
    double landBlue = 0;
    int lakes = 0;
    for (const Territory* territory : probe->getWorld().getTerritories()) {
        const ViewRectangle centre = around(projection.project(territory->getWorldPosition()), 9, 9);
        if (!showsTheWorld(centre, SCREEN_WIDTH, SCREEN_HEIGHT) || territory->getSettlement() != 0) {
            continue;
        }
        const MeanColour seen = meanColour(layered, centre);
        if (territory->getTerrain() == 0) {
            lakeBlue += seen.blue - seen.red;
            ++lakes;
        } else {
            landBlue += seen.blue - seen.red;
            const ViewRectangle edge =
                around(projection.project(territory->getWorldPosition() + Vector(-128, 0, 24)), 3, 3);
            if (showsTheWorld(edge, SCREEN_WIDTH, SCREEN_HEIGHT)) {
                land.push_back({edge, centre});
            }
        }
    }
    ASSERT_GT(lakes, 0);
    ASSERT_FALSE(land.empty());
    EXPECT_GT(lakeBlue / lakes, landBlue / land.size() + 15) << lakes << " lakes, " << land.size() << " land";
    // The ground about the largest settlement in clear view, its shadow's side included.
    const Territory* city = nullptr;
    for (const Territory* territory : probe->getWorld().getTerritories()) {
        const ViewRectangle about = around(projection.project(territory->getWorldPosition()), 80, 80);
        if (territory->getSettlement() != 0 && showsTheWorld(about, SCREEN_WIDTH, SCREEN_HEIGHT) &&
            (city == nullptr || territory->getSettlement() > city->getSettlement())) {
            city = territory;
        }
    }
    ASSERT_NE(city, nullptr);
    const ViewRectangle nearCity = around(projection.project(city->getWorldPosition()), 80, 80);
    const std::string cityName =
        "settlement " + std::to_string(city->getID()) + " of size " + std::to_string(city->getSettlement());

    toggle(GENERAL_TAB_X, GRID_Y);
    ASSERT_FALSE(HasFatalFailure());
    const ScreenImage gridless = keepPicture("ClientWorldLayersWithoutGrid");
    double edgeBefore = 0;
    double edgeAfter = 0;
    for (const LandSpots& spots : land) {
        SCOPED_TRACE("centre at " + std::to_string(spots.centre.x) + ", " + std::to_string(spots.centre.y));
        edgeBefore += meanColour(layered, spots.edge).brightness();
        edgeAfter += meanColour(gridless, spots.edge).brightness();
        const MeanColour was = meanColour(layered, spots.centre);
        const MeanColour is = meanColour(gridless, spots.centre);
        EXPECT_NEAR(is.red, was.red, 2);
        EXPECT_NEAR(is.green, was.green, 2);
        EXPECT_NEAR(is.blue, was.blue, 2);
    }
    EXPECT_GT(edgeAfter, edgeBefore);

    toggle(VIDEO_TAB_X, SHADOWS_Y);
    ASSERT_FALSE(HasFatalFailure());
    const ScreenImage unshadowed = keepPicture("ClientWorldLayersWithoutShadows");
    EXPECT_GT(meanColour(unshadowed, nearCity).brightness(), meanColour(gridless, nearCity).brightness())
        << cityName;

    toggle(VIDEO_TAB_X, BLOOM_Y);
    ASSERT_FALSE(HasFatalFailure());
    const ScreenImage unbloomed = keepPicture("ClientWorldLayersWithoutBloom");
    EXPECT_LT(meanColour(unbloomed, WORLD_AREA).brightness(),
              meanColour(unshadowed, WORLD_AREA).brightness());

    toggle(VIDEO_TAB_X, DESATURATION_Y);
    ASSERT_FALSE(HasFatalFailure());
    const ScreenImage desaturated = keepPicture("ClientWorldLayersDesaturated");
    EXPECT_LT(meanSaturation(desaturated, WORLD_AREA), meanSaturation(unbloomed, WORLD_AREA));

    EXPECT_EQ(client.readLogs().find(": Error: "), std::string::npos) << client.readLogs();
    client.stop();
    EXPECT_EQ(client.wait(), 0) << client.readLogs() << client.getProcess().getStandardError();
}

}  // namespace
}  // namespace veltrane::test
