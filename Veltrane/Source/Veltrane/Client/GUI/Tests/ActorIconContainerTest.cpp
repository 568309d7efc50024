/*
 * Checks the icon's parts, its drawing and its handling of the mouse in a root that also shows the
 * world. The icon is placed at (600, 300) and is 32 by 48, so it covers x 600 to 631 and y 300 to
 * 347, and the screen positions below follow from that. The icons are locals that the root knows
 * by pointer, so a test removes its icon before it ends.
 */
#include <gtest/gtest.h>

#include "Nuvra/GUI/Image.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/Tests/GUIFixture.h"
#include "Veltrane/Client/GUI/ActorIconContainer.h"
#include "WorldPanelFixture.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Vector;

class ActorIconContainerTest : public WorldPanelFixture {};

TEST_F(ActorIconContainerTest, ShowsTheTypesIconOverItsShadowWithTheCountCentredOnTheFrame) {
    ActorIconContainer icon(Vector(600, 300), "Operation2", 7);
    root->add(&icon);
    EXPECT_EQ(icon.getSize(), Vector(32, 48));
    EXPECT_EQ(icon.getIcon()->getTexture(), "tOperation2Icon");
    EXPECT_EQ(icon.getShadow()->getTexture(), "tShadow");
    EXPECT_EQ(icon.getShadow()->getPosition(), Vector(-48, -37.44f));
    EXPECT_EQ(icon.getSizeFrame()->getTexture(), "tActorSizeFrame");
    EXPECT_EQ(words(icon.getCountLabel()->getText()), "7");

    icon.setCount(1234);
    EXPECT_EQ(words(icon.getCountLabel()->getText()), "1234");
    EXPECT_EQ(icon.getCountLabel()->getSize(), Vector(32, 16));
    nuvra::gui::Label& count = *icon.getCountLabel();
    // The text's middle has to fall on 16, half the label's width of 32. The half pixel of
    // tolerance is for rounding: a text 25 wide would start at 3.5, and at 3 or 4 its middle is
    // 15.5 or 16.5.
    const Vector topLeft = count.getTextPosition();
    // Placed on whole pixels.
    EXPECT_NEAR(topLeft.getX() + count.getText().getWidth() / 2, 16, 0.5f);

    icon.setTypeName("Unit1");
    EXPECT_EQ(icon.getIcon()->getTexture(), "tUnit1Icon");
    EXPECT_EQ(icon.getShadow()->getTexture(), "tShadow");
    EXPECT_EQ(icon.getSizeFrame()->getTexture(), "tActorSizeFrame");
    EXPECT_EQ(words(icon.getCountLabel()->getText()), "1234");

    // The icon's pixels, not the world's behind it.
    root->remove(&icon);
    // The same scene is drawn without and with the icon, so a pixel that differs is the icon's
    // doing. More than half of the 1536 pixels in its rectangle must differ.
    draw();
    const veltrane::test::ScreenImage without = readPixels();
    root->add(&icon);
    draw();
    const veltrane::test::ScreenImage with = readPixels();
    long changed = 0;
    for (int y = 300; y < 348; ++y) {
        for (int x = 600; x < 632; ++x) {
            changed += with.at(x, y) == without.at(x, y) ? 0 : 1;
        }
    }
    EXPECT_GT(changed, 32 * 48 / 2);
    saveScreenshot("ActorIconContainer");
    root->remove(&icon);
}

TEST_F(ActorIconContainerTest, TakesPressesAsOnePieceOnlyInsideItsOwnRectangle) {
    ActorIconContainer icon(Vector(600, 300), "Unit0", 3);
    root->add(&icon);
    nuvra::gui::test::EventLog log;
    log.listenTo(icon, "icon");
    // The children are listened to as well, so a press that one of them took for itself would
    // appear in the log under its name.
    log.listenTo(*icon.getIcon(), "image");
    log.listenTo(*icon.getShadow(), "shadow");
    log.listenTo(*icon.getSizeFrame(), "frame");
    log.listenTo(*icon.getCountLabel(), "count");

    // The shadow reaches 48 pixels to the left and well below.
    pressAt(580, 320);
    releaseAt(580, 320);
    pressAt(616, 360);
    releaseAt(616, 360);
    EXPECT_EQ(log.take(), std::vector<std::string>{});

    // All three points lie in the lowest 16 rows, 36, 40 and 46 pixels below the icon's top.
    for (const Vector& point : {Vector(603, 336), Vector(616, 340), Vector(630, 346)}) {
        // Apart enough that no press makes a double press.
        ticks.advance(1000);
        pressAt(point.getX(), point.getY());
        releaseAt(point.getX(), point.getY());
        EXPECT_EQ(log.take(), (std::vector<std::string>{"icon:Hovered", "icon:Pressed", "icon:Released"}))
            << point;
        // Moving away ends the hovering, so the next point starts with "Hovered" again; what the
        // move itself logs is thrown away.
        pointAt(700, 700);
        log.take();
    }
    EXPECT_FALSE(icon.getCountLabel()->isHovered());
    EXPECT_FALSE(icon.getIcon()->isHovered());
    root->remove(&icon);
}

}  // namespace
}  // namespace veltrane::client::gui::test
