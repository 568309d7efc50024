#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <string>

#include "ClientGUIFixture.h"
#include "Nuvra/Core/Logger.h"
#include "Veltrane/Client/GUI/CurtainScreen.h"
#include "Veltrane/Client/GUI/WorldScreen.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;

// A fade of 251 ms in passes of at most 17 ms.
constexpr float FADE_STEP = 17.0f / 251;

class CurtainScreenTest : public ClientGUIFixture {
protected:
    static CurtainScreen& curtain() { return Singleton<CurtainScreen>::getInstance(); }

    // A screen of the root's, hidden and transparent, once the curtain has
    // lifted off the menus.
    // How many lines logged since the fixture began end in "Curtain lifted.".
    long liftsLogged() const {
        const std::list<std::string> lines = NUVRA_LOGGER.copyOutputList();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.size() >= 15 && line.compare(line.size() - 15, 15, "Curtain lifted.") == 0;
        });
    }

    void SetUp() override {
        ClientGUIFixture::SetUp();
        NUVRA_LOGGER.setOutputList(&logged);
    }

    void TearDown() override {
        NUVRA_LOGGER.setOutputList(nullptr);
        ClientGUIFixture::TearDown();
    }

    void addHiddenScreen(nuvra::gui::Screen& screen) {
        screen.setShown(false, false);
        screen.setAlpha(0);
        root->add(&screen);
        passes(20, 100);
    }

    std::list<std::string> logged;
};

TEST_F(CurtainScreenTest, LiftsOffTheMenusAtStartUpOverFifteenPassesWhateverTheirLength) {
    makeRoot();
    EXPECT_TRUE(curtain().isShown());
    EXPECT_EQ(curtain().getAlpha(), 1.0f);
    EXPECT_FALSE(menus().isShown());
    // The curtain lies in front of the world and the menus.
    EXPECT_EQ(root->getComponentCount(), 3u);
    EXPECT_EQ(curtain().getParent(), root.get());
    EXPECT_EQ(menus().getParent(), root.get());

    pass(100);
    EXPECT_TRUE(menus().isShown());
    EXPECT_EQ(menus().getAlpha(), 1.0f);
    EXPECT_FALSE(curtain().isShown());
    EXPECT_EQ(curtain().getAlpha(), 1.0f);
    passes(14, 100);
    EXPECT_NEAR(curtain().getAlpha(), 13.0f / 251, 1e-6);
    pass(100);
    EXPECT_EQ(curtain().getAlpha(), 0.0f);
}

TEST_F(CurtainScreenTest, SwapsTheScreensOnlyOnceItIsOpaque) {
    makeRoot();
    WorldScreen& world = Singleton<WorldScreen>::getInstance();
    passes(20, 100);
    ASSERT_FALSE(world.isShown());
    ASSERT_EQ(curtain().getAlpha(), 0.0f);
    VisibilityLog log;
    log.listenTo(menus(), "menus");
    log.listenTo(world, "world");

    curtain().changeScreen(&menus(), &world);
    EXPECT_TRUE(curtain().isShown());
    for (int count = 1; count <= 14; ++count) {
        pass(100);
        EXPECT_NEAR(curtain().getAlpha(), count * FADE_STEP, 1e-6);
        EXPECT_TRUE(menus().isShown());
        EXPECT_EQ(menus().getAlpha(), 1.0f);
    }
    EXPECT_TRUE(log.take().empty());
    pass(100);
    EXPECT_EQ(curtain().getAlpha(), 1.0f);
    EXPECT_FALSE(menus().isShown());
    EXPECT_EQ(menus().getAlpha(), 0.0f);
    EXPECT_TRUE(world.isShown());
    EXPECT_EQ(world.getAlpha(), 1.0f);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"menus:Hidden", "world:Shown"}));
    EXPECT_FALSE(curtain().isShown());
    // The new screen is seen whole, and the log says so, only once the curtain is gone.
    const long liftsBefore = liftsLogged();
    passes(14, 100);
    EXPECT_GT(curtain().getAlpha(), 0.0f);
    EXPECT_EQ(liftsLogged(), liftsBefore);
    pass(100);
    EXPECT_EQ(curtain().getAlpha(), 0.0f);
    EXPECT_EQ(liftsLogged(), liftsBefore + 1);
    passes(5, 100);
    EXPECT_EQ(liftsLogged(), liftsBefore + 1);
}

TEST_F(CurtainScreenTest, RefusesToLeaveAHiddenScreenOrToShowAShownOne) {
    makeRoot();
    nuvra::gui::Screen hidden;
    addHiddenScreen(hidden);
    VisibilityLog log;
    log.listenTo(curtain(), "curtain");
    log.listenTo(menus(), "menus");
    log.listenTo(hidden, "hidden");

    curtain().changeScreen(&hidden, &menus());
    curtain().changeScreen(nullptr, &menus());
    // Refused both times: nothing fades and nothing swaps.
    passes(20, 100);
    EXPECT_TRUE(log.take().empty());
    EXPECT_FALSE(curtain().isShown());
    EXPECT_EQ(curtain().getAlpha(), 0.0f);
    EXPECT_EQ(menus().getAlpha(), 1.0f);
    EXPECT_EQ(hidden.getAlpha(), 0.0f);
    root->remove(&hidden);
}

TEST_F(CurtainScreenTest, CoversTheWholeWindowAfterAResize) {
    makeRoot();
    for (const char* mode : {"1100x800x0", "1280x1024x0"}) {
        display().setMode(std::string(mode));
        root->setSize(display().getResolution());
        EXPECT_EQ(curtain().getSize(), display().getResolution()) << mode;
    }
    // The first frame after a change of the window's size may still have the old one.
    display().swapBuffers();
    // The menus are shown under the still opaque curtain, their version in
    // the corner that the smaller curtain left uncovered.
    pass(100);
    ASSERT_TRUE(menus().isShown());
    ASSERT_EQ(curtain().getAlpha(), 1.0f);
    draw();
    const veltrane::test::ScreenImage frame = readPixels();
    EXPECT_EQ(frame.count(nuvra::video::test::BLACK), 1280L * 1024);
}

}  // namespace
}  // namespace veltrane::client::gui::test
