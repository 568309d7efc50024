/*
 * Drives a scroll bar with simulated pointer, wheel and click events and checks its step, the
 * layout of its parts and the messages it sends. The fixture adds one bar to the root and connects
 * a probe that notes the step with every "Scrolled" message. Reading the probe with take empties
 * it, so tests call it after preparing a step to drop the messages that caused. Positions of the
 * parts are relative to the bar, while events use screen coordinates, so the bar's own y of 100 is
 * added wherever the pointer is aimed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Nuvra/Core/Color.h"
#include "Nuvra/GUI/ArrowButton.h"
#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Field.h"
#include "Nuvra/GUI/ScrollBar.h"
#include "Nuvra/GUI/Surface.h"
#include "Nuvra/GUI/Tests/ControlTest.h"

namespace nuvra::gui::test {
namespace {

using core::Color;
using core::Vector;
using testing::ElementsAre;
using testing::IsEmpty;

int yOf(const Component& component) { return static_cast<int>(component.getPosition().getY()); }
int heightOf(const Component& component) { return static_cast<int>(component.getSize().getY()); }

// A bar at (300, 100) of 16 x 150: the up button over y 100 to 116, the
// track from 119, 112 long, the down button from 234. With 56 steps, 8 of
// them visible, the thumb is 16 long and one step moves it 2 units.
class ScrollBarTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        root->add(&bar);
        bar.connect(&listener);
    }

    void wheel(Uint8 direction) {
        // SDL 1.2 reports a turn of the wheel as the press and release of a button, so both are
        // sent.
        deliver(button(SDL_MOUSEBUTTONDOWN, direction));
        deliver(button(SDL_MOUSEBUTTONUP, direction));
    }
    // The pointer's y on the screen in the middle of the thumb.
    int thumbMiddle() const { return 100 + yOf(*bar.getThumb()) + 8; }

    ScrollBar bar{Vector(300, 100), Vector(16, 150), 8, 56, 0};
    EventProbe listener{{"Scrolled"}, [this] { return std::to_string(bar.getStep()); }};
};

TEST_F(ScrollBarTest, TheThumbShowsTheClampedStepOnTheTrack) {
    EXPECT_EQ(yOf(*bar.getTrack()), 19);
    EXPECT_EQ(heightOf(*bar.getTrack()), 112);
    EXPECT_EQ(heightOf(*bar.getThumb()), 16);
    EXPECT_EQ(yOf(*bar.getDownButton()), 134);
    bar.setStep(48);
    // The track begins at 19 and a step is 2 units: 19 + 48 * 2 = 115, and for step 10 it is 39.
    EXPECT_EQ(yOf(*bar.getThumb()), 115);
    bar.setStep(10);
    EXPECT_EQ(yOf(*bar.getThumb()), 39);
    // The range is 0 to 48, that is 56 steps less the 8 visible, so -3 becomes 0 and 99 becomes
    // 48. Setting 48 once more still sends a message.
    bar.setStep(-3);
    bar.setStep(99);
    bar.setStep(48);
    EXPECT_THAT(listener.take(),
                ElementsAre("Scrolled 48", "Scrolled 10", "Scrolled 0", "Scrolled 48", "Scrolled 48"));

    // Shrinking content pulls the step back to its new end.
    bar.setStep(40);
    listener.take();
    // The last step is now 30 - 8 = 22, below the current 40.
    bar.setTotalSteps(30);
    EXPECT_THAT(listener.take(), ElementsAre("Scrolled 22"));

    // With nothing to scroll the thumb fills the whole track and 0 is the one step left.
    bar.setTotalSteps(0);
    EXPECT_EQ(heightOf(*bar.getThumb()), 112);
    EXPECT_EQ(yOf(*bar.getThumb()), 19);
    bar.setStep(5);
    EXPECT_EQ(bar.getStep(), 0);
}

TEST_F(ScrollBarTest, ANegativeTotalIsWarnedAboutAndTakenAsNone) {
    bar.setTotalSteps(-1);
    EXPECT_EQ(bar.getTotalSteps(), 0);
    EXPECT_EQ(countLogLines("ScrollBar::setTotalSteps(int): Warning: Given value for totalSteps is too low. "
                            "Changing to lower bound."),
              1);
    EXPECT_THAT(listener.take(), ElementsAre("Scrolled 0"));
}

TEST_F(ScrollBarTest, TheWheelScrollsThreeStepsOverEveryPartAndConnectedComponentsAndAnArrowOne) {
    Surface content(Vector(500, 100), Vector(100, 100), "tField", Color::White);
    root->add(&content);
    // This connection lets a wheel turn over the content reach the bar.
    content.connect(&bar);
    bar.setStep(10);
    listener.take();
    struct Turn {
        int x;
        int y;
        Uint8 direction;
        int step;
    };
    // The turns build on each other: each expected step is three away from the one before,
    // starting at 10. At step 13 the thumb lies 13 * 2 = 26 below the track's start, and 8 more
    // reaches its middle.
    const std::vector<Turn> turns = {
        {308, 220, SDL_BUTTON_WHEELDOWN, 13},              // the track below the thumb
        {308, 100 + 19 + 26 + 8, SDL_BUTTON_WHEELUP, 10},  // the thumb at step 13
        {308, 108, SDL_BUTTON_WHEELDOWN, 13},              // the up button
        {308, 240, SDL_BUTTON_WHEELUP, 10},                // the down button
        {550, 150, SDL_BUTTON_WHEELUP, 7},                 // the connected content
    };
    for (const Turn& turn : turns) {
        SCOPED_TRACE(turn.y);
        moveTo(turn.x, turn.y);
        wheel(turn.direction);
        EXPECT_EQ(bar.getStep(), turn.step);
    }
    // Three steps up from 1 would pass the start, so the step stops at 0.
    bar.setStep(1);
    wheel(SDL_BUTTON_WHEELUP);
    EXPECT_EQ(bar.getStep(), 0);

    moveTo(308, 240);
    click();
    EXPECT_EQ(bar.getStep(), 1);
    moveTo(308, 108);
    click();
    // The second click finds the step already at 0 and leaves it there.
    click();
    EXPECT_EQ(bar.getStep(), 0);
}

TEST_F(ScrollBarTest, TheDraggedThumbMovesOneStepMoreThanTheWholeStepDistancesCovered) {
    EventProbe thumbListener({"Unhovered", "Clicked"});
    bar.getThumb()->connect(&thumbListener);
    bar.setStep(10);
    const int start = thumbMiddle();
    moveTo(308, start);
    deliver(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    EXPECT_TRUE(bar.isDragged());
    struct Move {
        int offset;
        int step;
    };
    // Offsets count from where the thumb was grabbed, at step 10, not from the previous move. An
    // offset of 4 covers two whole distances of 2 units, plus one: 13. An offset of 1 covers none,
    // plus one: 11. Upwards it is mirrored, and 0 returns to 10.
    for (const Move& move : std::vector<Move>{{1, 11}, {2, 12}, {4, 13}, {-1, 9}, {0, 10}}) {
        SCOPED_TRACE(move.offset);
        EXPECT_TRUE(moveTo(308, start + move.offset));
        EXPECT_EQ(bar.getStep(), move.step);
    }

    // The parts hear nothing meanwhile: no hover, no wheel.
    EXPECT_TRUE(moveTo(308, 240));
    EXPECT_FALSE(bar.getDownButton()->isHovered());
    const int dragged = bar.getStep();
    EXPECT_TRUE(deliver(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELDOWN)));
    EXPECT_EQ(bar.getStep(), dragged);
    EXPECT_THAT(thumbListener.take(), IsEmpty());

    moveTo(600, 400);
    EXPECT_TRUE(deliver(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT)));
    // What the thumb missed during the drag arrives on release, the lost hover before the click.
    EXPECT_THAT(thumbListener.take(), ElementsAre("Unhovered", "Clicked"));
    EXPECT_FALSE(bar.isDragged());
    EXPECT_FALSE(bar.getThumb()->isPressed());
    moveTo(308, 240);
    EXPECT_TRUE(bar.getDownButton()->isHovered());
}

TEST_F(ScrollBarTest, AThumbThatCannotTravelKeepsItsStepWhileDragged) {
    // The track is 2 long and the thumb 16.
    ScrollBar shortBar(Vector(400, 100), Vector(16, 40), 2, 10, 4);
    root->add(&shortBar);
    const int middle = 100 + yOf(*shortBar.getThumb()) + 8;
    moveTo(408, middle);
    deliver(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    ASSERT_TRUE(shortBar.isDragged());
    // A thumb longer than its track leaves no distance per step, so no offset may change the step.
    for (int offset : {1, 10, 30, -5, -30}) {
        moveTo(408, middle + offset);
        EXPECT_EQ(shortBar.getStep(), 4);
    }
    deliver(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
    EXPECT_FALSE(shortBar.isDragged());
}

TEST_F(ScrollBarTest, ABarLooksLikeOne) {
    bar.setStep(20);
    moveTo(308, 240);
    draw();
    saveScreenshot("ScrollBar");
    const veltrane::test::ScreenImage image = readPixels();
    // The thumb's pane stands out from the darker track around it.
    const int thumbY = 100 + yOf(*bar.getThumb()) + 8;
    const auto brightness = [](const veltrane::test::Pixel& pixel) {
        return pixel.red + pixel.green + pixel.blue;
    };
    // The thumb reaches 8 below its middle, so 30 below is bare track.
    EXPECT_GT(brightness(image.at(308, thumbY)), brightness(image.at(308, thumbY + 30)));
    // The up arrow's white lies in the middle of its button.
    EXPECT_GT(brightness(image.at(308, 108)), 600);
}

}  // namespace
}  // namespace nuvra::gui::test
