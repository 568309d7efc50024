#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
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

using namespace std::chrono_literals;
using nuvra::core::Vector;
using shared::world::Territory;

constexpr int VIEW_WIDTH = PrivateXServer::WIDTH;
constexpr int VIEW_HEIGHT = PrivateXServer::HEIGHT;

int brightness(const Pixel& pixel) { return pixel.red + pixel.green + pixel.blue; }

// The label frame's flat fill: a dark grey, about 66 in each channel, whose
// channels lie within a few levels of each other (their exact shades vary a
// little with the renderer's blending from one world to the next).
bool isLabelFill(const Pixel& pixel) {
    const int high = std::max({pixel.red, pixel.green, pixel.blue});
    const int low = std::min({pixel.red, pixel.green, pixel.blue});
    return low >= 56 && high <= 76 && high - low <= 6;
}

// A frame's fill is a block: its first rows, and at its left end its whole
// height up to the name's letters. Grey rock under the fog of war gives a
// row of the fill's grey now and then, never a block of it.
constexpr int FILL_BLOCK_WIDTH = 16;
constexpr int FILL_BLOCK_HEIGHT = 4;

bool isFillBlock(const ScreenImage& picture, int left, int top) {
    for (int y = top; y < top + FILL_BLOCK_HEIGHT; ++y) {
        for (int x = left; x < left + FILL_BLOCK_WIDTH; ++x) {
            if (y >= VIEW_HEIGHT || !isLabelFill(picture.at(x, y))) {
                return false;
            }
        }
    }
    return true;
}

// Where the labels' frames show over the world: the frame's fill in runs as
// long as half a frame that begin a block of it, each told by the pixel
// where that length is reached.
std::vector<std::pair<int, int>> findLabelFills(const ScreenImage& picture) {
    std::vector<std::pair<int, int>> found;
    for (int y = 0; y < VIEW_HEIGHT; ++y) {
        int run = 0;
        for (int x = 0; x < VIEW_WIDTH; ++x) {
            run = isLabelFill(picture.at(x, y)) ? run + 1 : 0;
            if (run == LABEL_WIDTH / 2 && showsTheWorld({x, y, 1, 1}, VIEW_WIDTH, VIEW_HEIGHT) &&
                isFillBlock(picture, x - run + 1, y)) {
                found.emplace_back(x, y);
            }
        }
    }
    return found;
}

// The world screen's first refresh after the world's state has come: the
// settlements' labels show, and the screen stays the same.
bool waitForTheFirstRefresh(const PrivateXServer& screen) {
    return eventually([&] { return !findLabelFills(screen.captureScreen()).empty(); }) &&
           waitForStillWorld(screen);
}

// What the camera's move does to the window once it shows: the picture
// changes clearly between the panels, then stays the same. A still screen
// counts only once the client has drawn whole frames after the input, since
// a slow client's frames can stall while the camera still has way to go.
bool waitForTheMove(ClientUnderTest& client, int& picturesTaken, const PrivateXServer& screen,
                    const ScreenImage& before) {
    return waitForWholeFrame(client, picturesTaken) &&
           eventually([&] { return changedIn(before, screen.captureScreen(), 0, 215, VIEW_WIDTH, 300); }) &&
           waitForStillWorld(screen);
}

// The client plays single player full screen: the game port 5121 of the
// default settings and the registry's server slot are the machine's, so the
// test holds both alone. A player who knows the game: neither the
// introduction nor a tip opens over the world. The camera scrolls at its
// slowest, so that a second of an arrow key keeps most of the picture in view
// however long the key stays down on a busy machine.
class ClientWorldViewTest : public ::testing::Test {
protected:
    static ClientSetup ownRegistry() {
        ClientSetup setup;
        setup.sharesRegistry = false;
        return setup;
    }

    // In the laid-out world, beside the probe.
    void watchTheWorld() {
        enterTheWorldFullScreen(client, screen);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(waitForTheLaidOutWorld(client, screen)) << client.readLogs();
        probe.emplace(5121);
        ASSERT_TRUE(probe->watch("Probe"));
        // Its departure would end the game while the test looks at the client.
        probe->keepListening();
    }

    void expectNoError() {
        EXPECT_EQ(client.readLog().find(": Error: "), std::string::npos) << client.readLogs();
    }

    TestLock gamePort{"game-port-5121"};
    TestLock registry{ClientUnderTest::REGISTRY_LOCK};
    PrivateXServer screen;
    ClientUnderTest client{screen,
                           worldFullScreen() +
                               "pFirstGame = 0\ngPopupTips = 0\ngScrollSpeed = 0\n"
                               "gGrid = 0\n",
                           {},
                           {},
                           ownRegistry()};
    // Once the game runs.
    std::optional<WorldProbe> probe;
};

// A city's buildings, lit faces beside dark gaps, make sharp steps in
// brightness from one pixel to the next, which the bare ground cleared of
// plants around a settlement does not: pixels that differ by more than 45
// (of 765) from their right or lower neighbour, as they do under the fog of
// war, which halves the light of every territory the player does not see.
// A small settlement far up the view fills less of the square around it
// than a large one near the camera.
long countSharpSteps(const ScreenImage& picture, const ViewRectangle& area) {
    long found = 0;
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            const int here = brightness(picture.at(x, y));
            found += std::abs(here - brightness(picture.at(x + 1, y))) > 45 ||
                             std::abs(here - brightness(picture.at(x, y + 1))) > 45
                         ? 1
                         : 0;
        }
    }
    return found;
}

// A label seen whole: the frame's fill over most of its inside, and the
// name's far brighter letters in its middle.
struct LabelPixels {
    long frame = 0;
    long text = 0;
};

LabelPixels readLabel(const ScreenImage& picture, const ViewRectangle& label) {
    LabelPixels found;
    for (int y = label.y + 3; y < label.y + label.height - 3; ++y) {
        for (int x = label.x + 4; x < label.x + label.width - 4; ++x) {
            const Pixel pixel = picture.at(x, y);
            found.frame += isLabelFill(pixel) ? 1 : 0;
            found.text += std::max({pixel.red, pixel.green, pixel.blue}) >= 180 ? 1 : 0;
        }
    }
    return found;
}

TEST_F(ClientWorldViewTest, TheFirstRefreshShowsEverySettlementInViewAsACityUnderItsNamedLabel) {
    watchTheWorld();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitForTheFirstRefresh(screen)) << client.readLogs();
    std::optional<ScreenImage> shot = takeFirstScreenshot(client);
    ASSERT_TRUE(shot) << client.readLogs();
    shot->savePNG(screenshotPath("ClientWorldViewSettlements"));

    const WorldProjection projection = probe->getProjection(Vector(VIEW_WIDTH, VIEW_HEIGHT));
    // Every named settlement's label, also where the window's edge or a panel cuts it.
    std::vector<ViewRectangle> labels;
    long wholeLabels = 0;
    for (const Territory* territory : probe->getWorld().getTerritories()) {
        if (territory->getSettlement() == 0 || territory->getCityNameIndex() < 0) {
            continue;
        }
        const ViewRectangle label =
            around(projection.project(labelAnchor(probe->getWorld(), *territory)), LABEL_WIDTH, LABEL_HEIGHT);
        labels.push_back(label);
        const ViewRectangle city =
            around(projection.project(territory->getWorldPosition() + Vector(0, 0, 1)), 40, 40);
        if (!showsTheWorld(label, VIEW_WIDTH, VIEW_HEIGHT) || !showsTheWorld(city, VIEW_WIDTH, VIEW_HEIGHT)) {
            continue;
        }
        SCOPED_TRACE("settlement " + std::to_string(territory->getID()));
        ++wholeLabels;
        const LabelPixels seen = readLabel(*shot, label);
        const long inside = area(LABEL_WIDTH - 8, LABEL_HEIGHT - 6);
        EXPECT_GT(seen.frame, inside / 2);
        EXPECT_GT(seen.text, 10);
        EXPECT_LT(seen.text, inside / 3);
        EXPECT_GT(countSharpSteps(*shot, city), area(40, 40) / 8);
    }
    // The centred camera shows a good part of the world: the world's middle
    // is never far from a settlement.
    EXPECT_GE(wholeLabels, 2);

    // Every label the picture shows stands at a settlement.
    for (const auto& [x, y] : findLabelFills(*shot)) {
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                                [&](const ViewRectangle& label) { return label.contains(x, y); }))
            << "a label's fill ends at (" << x << ", " << y << ")";
    }
    expectNoError();
    client.stop();
    EXPECT_EQ(client.wait(), 0) << client.readLog() << client.getProcess().getStandardError();
}

// The mean of the differences of two pictures' pixels, the second read at
// the first's pixel mapped by the function, over the rectangle's pixels
// every fourth one, skipping those the function maps outside the picture.
template <typename Mapping>
double meanDifference(const ScreenImage& before, const ScreenImage& after, const ViewRectangle& area,
                      const Mapping& map) {
    double total = 0;
    long counted = 0;
    for (int y = area.y; y < area.y + area.height; y += 4) {
        for (int x = area.x; x < area.x + area.width; x += 4) {
            const auto [mappedX, mappedY] = map(x, y);
            if (mappedX < 0 || mappedY < 0 || mappedX >= after.getWidth() || mappedY >= after.getHeight()) {
                continue;
            }
            const Pixel was = before.at(x, y);
            const Pixel is = after.at(mappedX, mappedY);
            total +=
                std::abs(was.red - is.red) + std::abs(was.green - is.green) + std::abs(was.blue - is.blue);
            ++counted;
        }
    }
    return counted > 0 ? total / counted : 1e9;
}

TEST_F(ClientWorldViewTest, TheGroundShowsEveryTerritoryInViewAndFollowsTheScrollingAndZoomingCamera) {
    watchTheWorld();
    ASSERT_FALSE(HasFatalFailure());
    const ScreenImage centred = screen.captureScreen();
    centred.savePNG(screenshotPath("ClientWorldViewGround"));

    const WorldProjection projection = probe->getProjection(Vector(VIEW_WIDTH, VIEW_HEIGHT));
    std::vector<MeanColour> plains;
    std::vector<MeanColour> mountains;
    for (const Territory* territory : probe->getWorld().getTerritories()) {
        const ViewRectangle centre = around(projection.project(territory->getWorldPosition()), 9, 9);
        if (!showsTheWorld(centre, VIEW_WIDTH, VIEW_HEIGHT)) {
            continue;
        }
        SCOPED_TRACE("territory " + std::to_string(territory->getID()));
        EXPECT_GT(countLit(centred, centre.x, centre.y, centre.width, centre.height), area(9, 9) * 3 / 4);
        // A city covers the ground of its own territory.
        if (territory->getSettlement() == 0) {
            (territory->getTerrain() == 2 ? mountains : plains).push_back(meanColour(centred, centre));
        }
    }
    ASSERT_FALSE(plains.empty());
    ASSERT_FALSE(mountains.empty());
    const auto average = [](const std::vector<MeanColour>& colours) {
        MeanColour mean;
        for (const MeanColour& colour : colours) {
            mean.red += colour.red / colours.size();
            mean.green += colour.green / colours.size();
            mean.blue += colour.blue / colours.size();
        }
        return mean;
    };
    const MeanColour plainsColour = average(plains);
    const MeanColour mountainColour = average(mountains);
    // In the arctic snow lies on both, and the rock shows through only a little.
    EXPECT_GT(std::abs(plainsColour.red - mountainColour.red) +
                  std::abs(plainsColour.green - mountainColour.green) +
                  std::abs(plainsColour.blue - mountainColour.blue),
              4)
        << plains.size() << " plains, " << mountains.size() << " mountains";

    // A second of the right arrow scrolls the camera right: the ground moves
    // left. Along the window's middle rows, which lie at one depth, the
    // picture after is the picture before shifted left by some pixels.
    int picturesTaken = 0;
    ASSERT_TRUE(client.holdKey("Right", 1s));
    ASSERT_TRUE(waitForTheMove(client, picturesTaken, screen, centred)) << client.readLogs();
    const ScreenImage scrolled = screen.captureScreen();
    scrolled.savePNG(screenshotPath("ClientWorldViewScrolled"));
    // Between the panels on the right the rows run clear across the window.
    const ViewRectangle clearRows{0, 440, VIEW_WIDTH, 40};
    const auto shiftedBy = [](int shift) {
        return [shift](int x, int y) { return std::pair(x + shift, y); };
    };
    const double unshifted = meanDifference(scrolled, centred, clearRows, shiftedBy(0));
    int bestShift = 0;
    double bestDifference = unshifted;
    // Every shift leaves a hundred columns to compare.
    for (int shift = 1; shift < VIEW_WIDTH - 100; ++shift) {
        const double difference = meanDifference(scrolled, centred, clearRows, shiftedBy(shift));
        if (difference < bestDifference) {
            bestDifference = difference;
            bestShift = shift;
        }
    }
    EXPECT_GT(bestShift, 20);
    EXPECT_LT(bestDifference, unshifted / 2) << "shifted left by " << bestShift;

    // Three turns of the wheel up zoom in on the window's middle: what was
    // around it shows larger, the picture before scaled up about it.
    const int middleX = VIEW_WIDTH / 2;
    const int middleY = VIEW_HEIGHT / 2;
    for (int turn = 0; turn < 3; ++turn) {
        ASSERT_TRUE(client.click(middleX, middleY, 4));
    }
    ASSERT_TRUE(client.movePointer(1165, 150));
    ASSERT_TRUE(waitForTheMove(client, picturesTaken, screen, scrolled)) << client.readLogs();
    const ScreenImage zoomed = screen.captureScreen();
    zoomed.savePNG(screenshotPath("ClientWorldViewZoomed"));
    const ViewRectangle aroundTheMiddle{middleX - 80, middleY - 80, 160, 160};
    double bestScale = 1;
    double bestScaledDifference = 1e9;
    double unscaled = 0;
    for (int step = 0; step <= 400; ++step) {
        const double scale = 1 + step * 0.01;
        const double difference = meanDifference(scrolled, zoomed, aroundTheMiddle, [&](int x, int y) {
            return std::pair(static_cast<int>(std::lround(middleX + (x - middleX) * scale)),
                             static_cast<int>(std::lround(middleY + (y - middleY) * scale)));
        });
        if (step == 0) {
            unscaled = difference;
        }
        if (difference < bestScaledDifference) {
            bestScaledDifference = difference;
            bestScale = scale;
        }
    }
    EXPECT_GT(bestScale, 1.1);
    EXPECT_LT(bestScaledDifference, unscaled / 2) << "scaled by " << bestScale;
    // Zoomed out again and scrolled on to the right edge, the window's right
    // shows what lies beyond the map: the clear colour, between the players
    // and the events panels.
    for (int turn = 0; turn < 3; ++turn) {
        ASSERT_TRUE(client.click(middleX, middleY, 5));
    }
    ASSERT_TRUE(client.movePointer(1165, 150));
    ASSERT_TRUE(client.holdKey("Right", 10s));
    ASSERT_TRUE(waitForTheMove(client, picturesTaken, screen, zoomed)) << client.readLogs();
    const ScreenImage atTheEdge = screen.captureScreen();
    atTheEdge.savePNG(screenshotPath("ClientWorldViewEdge"));
    const ViewRectangle beyond{VIEW_WIDTH - 200, 230, 180, 270};
    // The clear colour is black.
    EXPECT_EQ(atTheEdge.count(Pixel{}, beyond.x, beyond.y, beyond.width, beyond.height),
              area(beyond.width, beyond.height));
    expectNoError();
    client.stop();
    EXPECT_EQ(client.wait(), 0) << client.readLogs();
}

}  // namespace
}  // namespace veltrane::test
