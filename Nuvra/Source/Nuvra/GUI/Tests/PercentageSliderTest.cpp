/*
 * Sets, clicks and drags a percentage slider and checks its value, the layout of its parts and the
 * events it sends. Values set by code are silent, while changes by the pointer reach the connected
 * probe as "Slided" with the value at that moment. Whatever the way in, the value is held between
 * 0 and 1, and the bar and the label follow it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "Nuvra/GUI/ArrowButton.h"
#include "Nuvra/GUI/Field.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/PercentageSlider.h"
#include "Nuvra/GUI/Surface.h"
#include "Nuvra/GUI/Tests/ControlTest.h"

namespace nuvra::gui::test {
namespace {

using core::Vector;
using testing::ElementsAre;
using testing::IsEmpty;

class InspectableSlider : public PercentageSlider {
public:
    using PercentageSlider::bar;
    using PercentageSlider::field;
    using PercentageSlider::label;
    using PercentageSlider::leftButton;
    using PercentageSlider::PercentageSlider;
    using PercentageSlider::rightButton;
};

// The text must have a line with a fragment in it, since the first of each is read unchecked.
std::string textOf(Label& label) { return label.getText().getLines().front().front().text; }

// A slider of 140 x 20 at (100, 100) at 0.25: the left button over x 100 to
// 115, the field from 118, 104 wide, the bar from 121, the right button from 225.
class PercentageSliderTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        root->add(&slider);
        slider.connect(&listener);
    }

    InspectableSlider slider{Vector(100, 100), Vector(140, 20), 0.25f};
    // The value is written with six decimals, so a full slider is noted as "Slided 1.000000".
    EventProbe listener{{"Slided"}, [this] { return std::to_string(slider.getValue()); }};
};

TEST_F(PercentageSliderTest, TheBarAndTheLabelShowTheValue) {
    // A button of 15 and a gap of 3 at each end leave 140 - 2 * 18 = 104 for the field. The bar is
    // 3 in on every side, 98 wide when full; a quarter of that is 24.5, shown as 25.
    EXPECT_EQ(slider.field->getPosition(), Vector(18, 0));
    EXPECT_EQ(slider.field->getSize(), Vector(104, 20));
    EXPECT_EQ(slider.bar->getPosition(), Vector(21, 3));
    EXPECT_EQ(slider.bar->getSize(), Vector(25, 14));
    EXPECT_EQ(slider.rightButton->getPosition(), Vector(125, 0));
    EXPECT_EQ(textOf(*slider.label), "25%");
    draw();
    saveScreenshot("PercentageSlider");
    // The bar's blue within it, the field's dark beyond it.
    const veltrane::test::ScreenImage image = readPixels();
    EXPECT_GT(image.at(130, 110).blue, image.at(200, 110).blue + 60);

    // Values out of range are brought to the nearest end, -0.5 to 0 and 1.7 to 1.
    slider.setValue(-0.5f);
    EXPECT_EQ(slider.getValue(), 0);
    slider.setValue(1.7f);
    EXPECT_EQ(slider.getValue(), 1);
    EXPECT_EQ(slider.bar->getSize().getX(), 98);
    EXPECT_EQ(textOf(*slider.label), "100%");
    EXPECT_THAT(listener.take(), IsEmpty());
}

TEST_F(PercentageSliderTest, TheArrowsStepByAHundredthUpToTheEnds) {
    // Half a step from the end: 0.995 + 0.01 would pass 1 and is held there. The value still
    // changed, so it is announced; the second click changes nothing and stays silent.
    slider.setValue(0.995f);
    moveTo(232, 110);
    click();
    EXPECT_EQ(slider.getValue(), 1);
    EXPECT_THAT(listener.take(), ElementsAre("Slided 1.000000"));
    click();
    EXPECT_THAT(listener.take(), IsEmpty());

    slider.setValue(0.005f);
    moveTo(107, 110);
    click();
    EXPECT_THAT(listener.take(), ElementsAre("Slided 0.000000"));
    click();
    EXPECT_THAT(listener.take(), IsEmpty());
}

TEST_F(PercentageSliderTest, ADragFollowsThePointerUntilTheLeftButtonGoesUpAnywhere) {
    // Covers the whole screen behind the slider, so outside the slider the pointer would hover it
    // if no drag were going on.
    Component behind(Vector(0, 0), Vector(1024, 768));
    root->add(&behind);
    root->sendChildToBack(&behind);
    // The left edge of the bar. The press alone moves the value there, from 0.25 to 0, before any
    // motion.
    moveTo(121, 110);
    deliver(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    EXPECT_THAT(listener.take(), ElementsAre("Slided 0.000000"));
    moveTo(168, 110);
    moveTo(900, 400);
    EXPECT_THAT(listener.take(), ElementsAre("Slided 0.500000", "Slided 1.000000"));
    // Far outside, nothing else is hovered while the drag goes on.
    EXPECT_EQ(root->getHoveredComponent(), nullptr);
    deliver(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
    // Back over the bar with the button up, the pointer no longer changes the value, which stays
    // at the 1 the drag left.
    moveTo(130, 110);
    EXPECT_THAT(listener.take(), IsEmpty());
    EXPECT_EQ(slider.getValue(), 1);
}

TEST_F(PercentageSliderTest, ASliderTooNarrowForTheMappingGivesNothing) {
    // The two ends take 36 of the 40, which leaves a field of 4, less than the 3 + 3 that the bar
    // keeps free. The press then gives 0 instead of a share of the width, and so does the motion
    // after it.
    InspectableSlider narrow(Vector(300, 300), Vector(40, 20), 0.5f);
    root->add(&narrow);
    narrow.connect(&listener);
    EXPECT_EQ(narrow.field->getSize().getX(), 4);
    moveTo(320, 310);
    deliver(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    EXPECT_EQ(narrow.getValue(), 0);
    moveTo(330, 310);
    EXPECT_EQ(narrow.getValue(), 0);
    deliver(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
}

TEST_F(PercentageSliderTest, ItsHintShowsOverEveryPart) {
    slider.setHint(video::Text("Volume"), false);
    // The parts are pointers to different types, so the list names the common base for them to
    // convert to.
    for (Component* part : std::initializer_list<Component*>{slider.field.get(), slider.leftButton.get(),
                                                             slider.rightButton.get()}) {
        EXPECT_EQ(part->getHint(), video::Text("Volume"));
    }
}

}  // namespace
}  // namespace nuvra::gui::test
