/*
 * Drives a check box with mouse clicks and verifies its state, its Checked event and the pixels of
 * its cross. The control is made of two child components, a box that takes the mouse and a cross
 * laid over it, and a using-subclass opens both to the tests. The fixture puts the check box into
 * the root and connects a listener that notes the state at the moment the event arrives, so a
 * toggle on reads "Checked 1" and a toggle off "Checked 0".
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Nuvra/Core/Color.h"
#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/CheckBox.h"
#include "Nuvra/GUI/Image.h"
#include "Nuvra/GUI/Tests/ControlTest.h"

namespace nuvra::gui::test {
namespace {

using core::Color;
using core::Vector;
using testing::ElementsAre;
using testing::IsEmpty;
using veltrane::test::Pixel;

// Makes inherited members public through using declarations, so the tests can look at the child
// components and their order without changing CheckBox.
class InspectableCheckBox : public CheckBox {
public:
    using CheckBox::box;
    using CheckBox::CheckBox;
    using CheckBox::components;
    using CheckBox::cross;
};

const Pixel WHITE{255, 255, 255};
const Pixel DARK_GREY{84, 84, 84};

// A check box of 28 x 28 at (100, 100).
class CheckBoxTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        root->add(&checkBox);
        checkBox.connect(&listener);
    }
    // Clicks in the middle of the box and carries out the raising it asked for.
    void clickBox() {
        // The middle is 100 + 28 / 2 = 114 on both axes.
        moveTo(114, 114);
        click();
        dispatch();
    }
    // Draws first, so the count shows the current state. The region is the cross's own rectangle:
    // 4 pixels in from the box's corner at (100, 100), 20 x 20 in size.
    long crossPixels(const Pixel& colour) {
        draw();
        return readPixels().count(colour, 104, 104, 20, 20);
    }

    InspectableCheckBox checkBox{Vector(100, 100), Vector(28, 28)};
    EventProbe listener{{"Checked"}, [this] { return std::to_string(checkBox.isChecked()); }};
};

TEST_F(CheckBoxTest, TheCrossLiesCentredOverTheBoxAndFollowsTheSize) {
    EXPECT_EQ(checkBox.box->getSize(), Vector(28, 28));
    // The cross keeps a margin of 4 on each side: 28 - 2 * 4 = 20 here, and 20 - 2 * 4 = 12 after
    // the change of size.
    EXPECT_EQ(checkBox.cross->getPosition(), Vector(4, 4));
    EXPECT_EQ(checkBox.cross->getSize(), Vector(20, 20));
    EXPECT_FALSE(checkBox.cross->isShown());
    checkBox.setSize(CheckBox::STANDARD_SIZE);
    EXPECT_EQ(checkBox.box->getSize(), Vector(20, 20));
    EXPECT_EQ(checkBox.cross->getPosition(), Vector(4, 4));
    EXPECT_EQ(checkBox.cross->getSize(), Vector(12, 12));
}

TEST_F(CheckBoxTest, EachClickTogglesTheCrossAndSendsCheckedOnce) {
    // Taken as a baseline, because the box itself may show white inside the region.
    const long unchecked = crossPixels(WHITE);
    clickBox();
    EXPECT_THAT(listener.take(), ElementsAre("Checked 1"));
    EXPECT_TRUE(checkBox.cross->isShown());
    // Raised after the box, which raised itself on the press.
    EXPECT_EQ(checkBox.components.back(), checkBox.cross.get());
    EXPECT_GT(crossPixels(WHITE), unchecked + 15);
    saveScreenshot("CheckBoxChecked");

    clickBox();
    EXPECT_THAT(listener.take(), ElementsAre("Checked 0"));
    EXPECT_FALSE(checkBox.cross->isShown());

    // Setting the state from code moves the cross but sends no event; that is left to clicks.
    checkBox.setChecked(true);
    EXPECT_TRUE(checkBox.cross->isShown());
    EXPECT_THAT(listener.take(), IsEmpty());
}

TEST_F(CheckBoxTest, AnInactiveBoxTogglesNothingAndDrawsItsCrossDarkGrey) {
    checkBox.setChecked(true);
    checkBox.setActive(false);
    clickBox();
    EXPECT_THAT(listener.take(), IsEmpty());
    EXPECT_TRUE(checkBox.isChecked());
    EXPECT_EQ(checkBox.cross->getColor(), Color::DarkGray);
    EXPECT_GT(crossPixels(DARK_GREY), 15);
    EXPECT_EQ(crossPixels(WHITE), 0);

    // The click made while inactive must not be made up for now: the box is still checked, and one
    // new click unchecks it once.
    checkBox.setActive(true);
    clickBox();
    EXPECT_THAT(listener.take(), ElementsAre("Checked 0"));
}

TEST_F(CheckBoxTest, ItsHintShowsOverTheBox) {
    checkBox.setHint(video::Text("\\cgTick"), true);
    EXPECT_EQ(checkBox.box->getHint(), checkBox.getHint());
    moveTo(114, 114);
    EXPECT_EQ(root->getHoveredComponent(), checkBox.box.get());
    // Runs one pass more than the quotient, so the total time exceeds the delay: a delay of 500
    // would give 21 passes, or 525.
    for (unsigned int pass = 0; pass <= GUI::HINT_DELAY / 25; ++pass) {
        moveTo(114, 114);
        root->update(25);
    }
    EXPECT_TRUE(root->hintBox->isShown());
    EXPECT_EQ(root->hintLabel->getText(), video::Text("Tick"));
}

}  // namespace
}  // namespace nuvra::gui::test
