#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "MenuBackdropData.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/GUI/Image.h"
#include "Nuvra/Video/FontManager.h"
#include "Nuvra/Video/Tests/Support/InstalledResourceTest.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/BuildPaths.h"
#include "Support/ManualTicks.h"
#include "Support/ScreenImage.h"
#include "Veltrane/Client/Core/ClientSettings.h"
#include "Veltrane/Client/GUI/ClientGUI.h"
#include "Veltrane/Client/GUI/Cursor.h"
#include "Veltrane/Client/GUI/WorldScreen.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::gui {
namespace {

using nuvra::core::Color;
using nuvra::core::Singleton;
using nuvra::core::StringManager;
using nuvra::core::Vector;
using veltrane::test::Pixel;

const Color GREY(0.75f, 0.75f, 0.75f, 1);

class CursorTest : public nuvra::video::test::InstalledResourceTest {
protected:
    void SetUp() override {
        // The root's loop opens the mixer: never on real sound hardware.
        setenv("ALSOFT_DRIVERS", "null", 1);
        InstalledResourceTest::SetUp();
        core::registerClientSettings();
        settings().setFromFile(test::sourcePath("Data/Languages/English.lng"), nullptr);
        Singleton<nuvra::video::TextureManager>::getInstance().addDirectory(
            test::sourcePath("Data/Textures/"));
        Singleton<nuvra::video::FontManager>::getInstance().addDirectory(test::sourcePath("Data/Fonts/"));
        loadMenuBackdropData();
    }

    static StringManager& settings() { return Singleton<StringManager>::getInstance(); }
    static shared::world::World& world() { return Singleton<shared::world::World>::getInstance(); }
    static Cursor& cursor() { return Singleton<Cursor>::getInstance(); }
    static WorldScreen& worldScreen() { return Singleton<WorldScreen>::getInstance(); }

    // The local player of a game, of the empire whose colour is green.
    static shared::world::Player& joinGame() {
        shared::world::Player* player = world().createPlayer(3, "Commander", 0);
        player->setEmpire(1);
        player->updateColor();
        world().setLocalPlayerID(3);
        return *player;
    }
    static Color tipAfterUpdate() {
        cursor().updateColor();
        return cursor().getTip().getColor();
    }

    ManualTicks ticks;
};

TEST_F(CursorTest, TheTipIsGreyInTheMenusAndInTheLocalPlayersColourWhileTheWorldIsShown) {
    ClientGUI root;
    EXPECT_EQ(tipAfterUpdate(), GREY);
    // In the menus the world screen is hidden, also while a player is known.
    shared::world::Player& player = joinGame();
    EXPECT_EQ(tipAfterUpdate(), GREY);

    worldScreen().setShown(true, false);
    settings().set("gAllianceColors", false);
    EXPECT_EQ(tipAfterUpdate(), Color::Green);
    EXPECT_EQ(tipAfterUpdate(), player.getColor(false));
    // Switched in the game, the alliance colours show at once: the own side is blue.
    settings().set("gAllianceColors", true);
    EXPECT_EQ(tipAfterUpdate(), Color::Blue);
    settings().set("gAllianceColors", false);
    EXPECT_EQ(tipAfterUpdate(), Color::Green);

    // Back in the menus after the game.
    worldScreen().setShown(false, false);
    EXPECT_EQ(tipAfterUpdate(), GREY);
}

TEST_F(CursorTest, ASpectatorAndAGameWithoutALocalPlayerGetTheGreyTip) {
    ClientGUI root;
    worldScreen().setShown(true, false);
    EXPECT_EQ(tipAfterUpdate(), GREY);
    shared::world::Player& player = joinGame();
    EXPECT_EQ(tipAfterUpdate(), Color::Green);
    player.setState(2, 0);
    EXPECT_EQ(tipAfterUpdate(), GREY);
    world().setLocalPlayerID(-1);
    EXPECT_EQ(tipAfterUpdate(), GREY);
}

// The root with a red picture over all of its screens, drawn at the pointer
// after a pass that saw the pointer at (300, 200).
class DrawnCursorTest : public CursorTest {
protected:
    void SetUp() override {
        CursorTest::SetUp();
        addPicture("tCover", 4, 4, [](int, int) { return std::vector<std::uint8_t>{255, 0, 0, 255}; });
        display().setVerticalSync(false);
    }

    template <typename Sample>
    void addPicture(const std::string& name, int width, int height, Sample sample) {
        std::vector<std::uint8_t> samples;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::vector<std::uint8_t> pixel = sample(x, y);
                samples.insert(samples.end(), pixel.begin(), pixel.end());
            }
        }
        const std::string file = "Data/Textures/" + name + ".png";
        writeImage(file, width, height, veltrane::test::PNGLayout::RGBA, samples);
        Singleton<nuvra::video::TextureManager>::getInstance().add(
            name, new nuvra::video::Texture(name, path(file)));
    }

    // One pass of the root's loop after the pointer moved into the window to
    // (300, 200), ended by the window's close button; what it drew.
    veltrane::test::ScreenImage drawPass() {
        ClientGUI root;
        // As the menu screen does when it shows.
        cursor().updateColor();
        nuvra::gui::Image cover(Vector(0, 0, 0, 1), root.getSize(), "tCover");
        root.add(&cover);
        SDL_WarpMouse(300, 200);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The window learns from the X server that the pointer entered it.
        do {
            drainEvents();
        } while ((SDL_GetAppState() & SDL_APPMOUSEFOCUS) == 0 && std::chrono::steady_clock::now() < deadline);
        EXPECT_NE(SDL_GetAppState() & SDL_APPMOUSEFOCUS, 0) << "The pointer never entered the window.";
        SDL_Event events[2] = {};
        events[0].type = SDL_MOUSEMOTION;
        events[0].motion.x = 300;
        events[0].motion.y = 200;
        events[1].type = SDL_QUIT;
        for (SDL_Event& event : events) {
            EXPECT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError();
        }
        root.run();
        root.remove(&cover);
        return screen().captureScreen();
    }
};

TEST_F(DrawnCursorTest, TheGamesOwnPicturesMakeAnArrowWithAGreyPointOverTheScreen) {
    settings().set("gSoftwareCursor", true);
    const veltrane::test::ScreenImage shown = drawPass();
    // Four times as large, for a person to look at.
    veltrane::test::ScreenImage enlarged(4 * 40, 4 * 40);
    for (int y = 0; y < 4 * 40; ++y) {
        for (int x = 0; x < 4 * 40; ++x) {
            enlarged.set(x, y, shown.at(295 + x / 4, 195 + y / 4));
        }
    }
    enlarged.savePNG(veltrane::test::screenshotPath("ClientSoftwareCursor"));
    // The point of the arrow is the tip's grey, the arrow's edge dark over the red.
    const Pixel point = shown.at(299 + 4, 199 + 8);
    EXPECT_NEAR(point.red, 191, 8);
    EXPECT_EQ(point.red, point.green);
    EXPECT_LT(shown.at(299 + 2, 199 + 14).red, 80);
    EXPECT_EQ(shown.at(298, 198), (Pixel{255, 0, 0}));
}

// The body is green, the tip white in its top-left eight by eight pixels and clear elsewhere.
class TestPictureCursorTest : public DrawnCursorTest {
protected:
    void SetUp() override {
        DrawnCursorTest::SetUp();
        addPicture("tCursorBody", 32, 32, [](int, int) { return std::vector<std::uint8_t>{0, 255, 0, 255}; });
        addPicture("tCursorTip", 32, 32, [](int x, int y) {
            return std::vector<std::uint8_t>{255, 255, 255,
                                             static_cast<std::uint8_t>(x < 8 && y < 8 ? 255 : 0)};
        });
    }
};

TEST_F(TestPictureCursorTest, TheSoftwareCursorLiesOverEverythingWithItsCornerOnePixelUpAndLeftOfThePointer) {
    settings().set("gSoftwareCursor", true);
    const veltrane::test::ScreenImage shown = drawPass();
    EXPECT_EQ(cursor().getPosition(), Vector(299, 199, 0, 1));
    const Pixel grey{191, 191, 191};
    EXPECT_EQ(shown.count(grey, 299, 199, 8, 8), 8 * 8);
    EXPECT_EQ(shown.count(Pixel{0, 255, 0}, 299, 199, 32, 32), 32 * 32 - 8 * 8);
    for (const auto& [x, y] : {std::pair{298, 199}, {299, 198}, {331, 230}, {300, 231}}) {
        EXPECT_EQ(shown.at(x, y), (Pixel{255, 0, 0})) << x << ", " << y;
    }
}

TEST_F(TestPictureCursorTest, WithoutTheSoftwareCursorNothingOfItIsDrawn) {
    settings().set("gSoftwareCursor", false);
    const veltrane::test::ScreenImage shown = drawPass();
    EXPECT_EQ(shown.count(Pixel{255, 0, 0}, 0, 0, 640, 480), 640 * 480);
}

}  // namespace
}  // namespace veltrane::client::gui
