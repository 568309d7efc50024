#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Nuvra/GUI/ContextMenu.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/Pane.h"
#include "Nuvra/GUI/Tests/GUIFixture.h"

namespace nuvra::gui::test {
namespace {

using core::Color;
using core::Vector;
using video::Text;
using video::test::BLUE;
using video::test::RED;
using video::test::WHITE;

// An 800 x 600 root over two components side by side with the hints "alpha"
// (left half) and "beta" (right half), and one without a hint in the bottom
// right corner. The test font stands in for the default font: small letters
// 8 wide, blanks 4, lines 12 high.
class HintTest : public SkinnedRootTest {
protected:
    void SetUp() override {
        SkinnedRootTest::SetUp();
        for (Component* component : {&a, &b, &silent}) {
            root->add(component);
        }
        a.setHint(Text("alpha"), false);
        b.setHint(Text("beta"), false);
    }

    // One pass with the pointer resting at (x, y).
    void rest(int x, int y, unsigned int elapsed) {
        deliver(*root, motion(x, y));
        root->update(elapsed);
    }
    Container& box() { return *root->hintBox; }
    std::string shownText() { return root->hintLabel->getText().getLines().front().front().text; }

    Component a{Vector(0, 0), Vector(400, 600)};
    Component b{Vector(400, 0), Vector(400, 600)};
    Component silent{Vector(700, 500), Vector(100, 100)};
};

TEST_F(HintTest, AHintShowsAfterTheDelayAndFollowsTheHover) {
    rest(100, 100, 25);
    for (int pass = 1; pass < 20; ++pass) {
        rest(100, 100, 25);
    }
    EXPECT_FALSE(box().isShown());
    EXPECT_EQ(box().getAlpha(), 0);
    // 500 ms after the pass that found the hint.
    rest(100, 100, 25);
    EXPECT_TRUE(box().isShown());
    EXPECT_EQ(shownText(), "alpha");
    EXPECT_FLOAT_EQ(box().getAlpha(), 25.0f / 126);
    for (int pass = 0; pass < 4; ++pass) {
        rest(100, 100, 25);
    }
    EXPECT_FLOAT_EQ(box().getAlpha(), 125.0f / 126);
    rest(100, 100, 25);
    EXPECT_EQ(box().getAlpha(), 1);
    EXPECT_EQ(box().getPosition(), Vector(114, 114));
    // The text's size, with room around it.
    EXPECT_EQ(root->hintLabel->getSize(), Vector(40, 16));
    EXPECT_EQ(root->hintBackground->getSize(), Vector(50, 20));
    EXPECT_EQ(box().getSize(), Vector(50, 20));

    // Straight on to the next hint: at once.
    deliver(*root, motion(500, 100));
    EXPECT_EQ(shownText(), "beta");
    root->update(25);
    EXPECT_TRUE(box().isShown());
    EXPECT_EQ(box().getAlpha(), 1);

    // Where there is no hint the box fades out; coming back while it fades shows it at once.
    rest(750, 550, 25);
    EXPECT_FALSE(box().isShown());
    EXPECT_FLOAT_EQ(box().getAlpha(), 1 - 25.0f / 126);
    rest(500, 100, 25);
    EXPECT_TRUE(box().isShown());
}

TEST_F(HintTest, TheBoxStaysInsideTheRightAndBottomEdgesOnly) {
    struct Case {
        int x;
        int y;
        Vector expected;
    };
    // "beta" makes a box of 42 x 20, "alpha" one of 50 x 20.
    const Case cases[] = {
        {790, 100, Vector(758, 114)},
        {100, 590, Vector(114, 580)},
        {0, 0, Vector(14, 14)},
    };
    // The box follows the pointer before the hover changes its hint, so the
    // new hint's size counts from the next motion, the next pass's at the latest.
    for (const Case& tried : cases) {
        deliver(*root, motion(tried.x, tried.y));
        deliver(*root, motion(tried.x, tried.y));
        EXPECT_EQ(box().getPosition(), tried.expected) << tried.x << ", " << tried.y;
    }
    // A key moves nothing.
    deliver(*root, key(SDL_KEYDOWN, SDLK_a));
    EXPECT_EQ(box().getPosition(), Vector(14, 14));

    // A box taller than the root ends beyond its top and is not moved back down.
    std::string lines = "line";
    for (int line = 1; line < 60; ++line) {
        lines += "\\nline";
    }
    a.setHint(Text(lines), true);
    deliver(*root, motion(100, 100));
    deliver(*root, motion(100, 100));
    EXPECT_EQ(box().getSize().getY(), 60 * 12 + 4 + 4);
    EXPECT_EQ(box().getPosition(), Vector(114, 600 - box().getSize().getY()));
}

TEST_F(HintTest, LongHintsWrapAt250) {
    // Six words of 64 pixels and five blanks: 404 pixels.
    a.setHint(Text("abcdefgh abcdefgh abcdefgh abcdefgh abcdefgh abcdefgh"), false);
    deliver(*root, motion(100, 100));
    EXPECT_EQ(root->hintLabel->getText().getLines().size(), 2u);
    EXPECT_EQ(root->hintLabel->getSize(), Vector(3 * 64 + 2 * 4, 2 * 12 + 4));
    EXPECT_EQ(root->hintBackground->getSize(), root->hintLabel->getSize() + Vector(10, 4));
    EXPECT_EQ(box().getSize(), root->hintBackground->getSize());
}

TEST_F(HintTest, SwitchedOffHintsFadeOutAndShowNothingUntilSwitchedOn) {
    for (int pass = 0; pass < 30; ++pass) {
        rest(100, 100, 25);
    }
    ASSERT_EQ(box().getAlpha(), 1);
    root->setHintsEnabled(false);
    EXPECT_FALSE(root->areHintsEnabled());
    rest(100, 100, 25);
    EXPECT_FALSE(box().isShown());
    EXPECT_LT(box().getAlpha(), 1);
    for (int pass = 0; pass < 30; ++pass) {
        rest(500, 100, 25);
    }
    EXPECT_FALSE(box().isShown());
    EXPECT_EQ(box().getAlpha(), 0);
    EXPECT_TRUE(root->getHint().getLines().empty());

    // Back on over B: its hint, after the delay.
    root->setHintsEnabled(true);
    EXPECT_EQ(shownText(), "beta");
    for (int pass = 0; pass < 20; ++pass) {
        rest(500, 100, 25);
    }
    EXPECT_FALSE(box().isShown());
    rest(500, 100, 25);
    EXPECT_TRUE(box().isShown());
}

TEST_F(HintTest, TheHintLiesOverTheMenuWhichLiesOverTheTree) {
    Pane pane(Vector(100, 100), Vector(300, 200));
    pane.setColor(Color(0, 0, 1, 1));
    pane.setHint(Text("pane"), false);
    root->add(&pane);
    // The pointer is inside the window, where hints are drawn.
    pointAt(*root, 200, 150);
    for (int pass = 0; pass < 30; ++pass) {
        rest(200, 150, 25);
    }
    ASSERT_EQ(box().getAlpha(), 1);
    root->hintBackground->setColor(Color(1, 0, 0, 1));

    // Opened without an event in between, the menu keeps the hint.
    ContextMenu& menu = root->getContextMenu();
    for (const char* entry : {"one", "two", "three", "four"}) {
        menu.addItem({Text(entry), "", entry});
    }
    menu.setOwner(&pane);
    for (int pass = 0; pass < 10; ++pass) {
        root->update(25);
    }
    ASSERT_EQ(menu.getAlpha(), 1);
    ASSERT_EQ(menu.getPosition(), Vector(201, 151));
    ASSERT_EQ(box().getPosition(), Vector(214, 164));

    root->render();
    const veltrane::test::ScreenImage frame = readPixels();
    saveScreenshot("HintOverMenu");
    // Inside the hint's margin, over the menu's icon column, over the pane.
    EXPECT_EQ(frame.at(216, 174), RED);
    EXPECT_EQ(frame.at(205, 215), WHITE);
    EXPECT_EQ(frame.at(150, 130), BLUE);
}

}  // namespace
}  // namespace nuvra::gui::test
