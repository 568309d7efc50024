/*
 * Checks how the wait overlay sizes itself around its text and where it places itself on the 1280
 * x 1024 virtual screen. Both tests set a text on the root's overlay and compare the geometry at
 * once, without running a pass.
 */
#include <gtest/gtest.h>

#include "ClientGUIFixture.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Vector;

class WaitContainerTest : public ClientGUIFixture {
protected:
    void SetUp() override {
        ClientGUIFixture::SetUp();
        makeRoot();
    }
    WaitContainer& overlay() { return *menus().getWaitContainer(); }
};

TEST_F(WaitContainerTest, AnEmptyTextGivesTheBareMarginsBelowTheMiddle) {
    overlay().setText("", true);
    EXPECT_EQ(overlay().getSize(), Vector(60, 40));
    // Centred, then 30 lower: (1280 - 60) / 2 = 610 and (1024 - 40) / 2 + 30 = 522.
    EXPECT_EQ(overlay().getPosition(), Vector(610, 522));
}

TEST_F(WaitContainerTest, ALongTextWrapsAndTheOverlayGrowsAroundItAndStaysPutForTheSameText) {
    const std::string text = "Connecting to the master server, please wait.";
    overlay().setText(text, true);
    nuvra::gui::Label& label = *overlay().getTextLabel();
    ASSERT_EQ(label.getText().getLines().size(), 3u);
    EXPECT_LE(label.getSize().getX(), WaitContainer::MAXIMUM_TEXT_WIDTH);
    // The label's own size is the base, so the check holds whatever widths the font gives the
    // wrapped lines.
    const Vector size = label.getSize() + Vector(60, 40);
    EXPECT_EQ(overlay().getSize(), size);
    const Vector centred = ((Vector(1280, 1024) - size) / 2).round() + Vector(0, 30);
    EXPECT_EQ(overlay().getPosition(), centred);
    // 30 pixels beside the text and 20 above and below.
    EXPECT_EQ(label.getPosition(), Vector(30, 20));

    overlay().setText(text, true);
    EXPECT_EQ(overlay().getSize(), size);
    EXPECT_EQ(overlay().getPosition(), centred);
}

}  // namespace
}  // namespace veltrane::client::gui::test
