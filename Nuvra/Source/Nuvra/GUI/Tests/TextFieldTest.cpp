/*
 * Checks a scrolling text field by comparing its whole text with the lines its label shows. Added
 * text is wrapped to the label's width, and the scroll bar counts the wrapped lines, so its step
 * is the index of the first line in view. Ten lines fit, which puts the bottom at the line count
 * minus ten. Adding text follows the bottom only if the view was there and the thumb is not held,
 * while setting new text returns to the top.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/ScrollBar.h"
#include "Nuvra/GUI/Tests/ControlTest.h"
#include "Nuvra/GUI/TextField.h"

namespace nuvra::gui::test {
namespace {

using core::Vector;
using testing::ElementsAre;
using testing::IsEmpty;
using video::Text;

// The characters of each line.
std::vector<std::string> linesOf(const Text& text) {
    std::vector<std::string> lines;
    // Each line is made a text of its own and streamed, which leaves its plain characters without
    // colour or font.
    for (const Text::Line& line : text.getLines()) {
        std::ostringstream characters;
        characters << Text(line);
        lines.push_back(characters.str());
    }
    return lines;
}

// "line 0" to "line <count - 1>", one a line.
Text numberedLines(int count) {
    std::string text;
    for (int index = 0; index < count; ++index) {
        // The separator is the two-character markup \n, which Text turns into a line break. It
        // goes between lines only, so no empty line follows the last.
        text += (index == 0 ? "" : "\\n") + std::string("line ") + std::to_string(index);
    }
    return Text(text);
}

// A field at (100, 100) of 300 x 136: ten lines in view.
class TextFieldTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        root->add(&field);
    }

    ScrollBar& bar() { return *field.getScrollBar(); }
    std::vector<std::string> shown() { return linesOf(field.getLabel()->getText()); }

    TextField field{Vector(100, 100), Vector(300, 136)};
};

TEST_F(TextFieldTest, AppendedTextStartsOnALineOfItsOwn) {
    // The label is 10 lower than the field, and its 126 units hold the ten lines.
    EXPECT_EQ(field.getLabel()->getSize().getY(), 126);
    EXPECT_EQ(bar().getVisibleSteps(), 10);
    field.addText(Text("one"), false);
    EXPECT_THAT(linesOf(field.getText()), ElementsAre("one"));
    // An empty text still adds a line, but the first text added to an empty field does not leave a
    // blank one before it.
    field.addText(Text(""), false);
    field.addText(Text("two\\nthree"), true);
    field.addText(Text("four"), false);
    EXPECT_THAT(linesOf(field.getText()), ElementsAre("one", "", "two", "three", "four"));
    EXPECT_EQ(bar().getTotalSteps(), 5);
    EXPECT_THAT(shown(), ElementsAre("one", "", "two", "three", "four"));

    // Styled with the field's font, wrapped once to its width.
    field.addText(Text(std::string(30, 'w') + " " + std::string(30, 'w')), false);
    const std::vector<Text::Line>& lines = field.getText().getLines();
    // Five lines were there before, so more than six means that the long text took at least two.
    // The loop starts at 5, the first of these.
    ASSERT_GT(lines.size(), 6u);
    EXPECT_EQ(bar().getTotalSteps(), static_cast<int>(lines.size()));
    for (std::size_t index = 5; index < lines.size(); ++index) {
        EXPECT_LE(Text::getWidth(lines[index]), field.getLabel()->getSize().getX());
        EXPECT_EQ(lines[index].front().getFont(), Text::DEFAULT_FONT);
    }
}

TEST_F(TextFieldTest, TheViewStaysAtTheBottomUnlessScrolledUpOrDragged) {
    field.setText(numberedLines(25));
    // With 25 lines, step 25 - 10 = 15 is the bottom. The next line moves the bottom to 16 and the
    // view goes along.
    bar().setStep(15);
    field.addText(Text("line 25"), false);
    EXPECT_EQ(bar().getStep(), 16);
    EXPECT_EQ(shown().back(), "line 25");

    // Away from the bottom, the reader's place is kept although the text grows.
    bar().setStep(4);
    field.addText(Text("line 26"), false);
    EXPECT_EQ(bar().getStep(), 4);
    EXPECT_EQ(shown().front(), "line 4");

    // Dragging the thumb at the bottom.
    bar().scrollToEnd();
    const Button& thumb = *bar().getThumb();
    // Takes hold of the thumb at its middle. The thumb's position is read only after scrollToEnd
    // has moved it.
    moveTo(390, static_cast<int>(thumb.getAbsolutePosition().getY() + thumb.getSize().getY() / 2));
    deliver(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    ASSERT_TRUE(bar().isDragged());
    field.addText(Text("line 27"), false);
    // The bottom is now 28 - 10 = 18, but the held thumb keeps the step at 17. The total checked
    // below shows that the line was added all the same.
    EXPECT_EQ(bar().getStep(), 17);
    deliver(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
    EXPECT_EQ(bar().getTotalSteps(), 28);
}

TEST_F(TextFieldTest, NewTextShowsFromTheTopAndClearingLeavesNothing) {
    field.setText(numberedLines(40));
    EXPECT_EQ(bar().getStep(), 0);
    EXPECT_EQ(bar().getTotalSteps(), 40);
    const std::vector<std::string> shownLines = shown();
    ASSERT_EQ(shownLines.size(), 10u);
    EXPECT_EQ(shownLines.front(), "line 0");
    EXPECT_EQ(shownLines.back(), "line 9");

    // The wheel over the text.
    moveTo(200, 150);
    // SDL reports the wheel as a mouse button. One notch over the text scrolls three lines.
    deliver(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELDOWN));
    EXPECT_EQ(bar().getStep(), 3);
    EXPECT_EQ(shown().front(), "line 3");

    field.clear();
    EXPECT_THAT(field.getText().getLines(), IsEmpty());
    EXPECT_EQ(bar().getStep(), 0);
    EXPECT_EQ(bar().getTotalSteps(), 0);
    EXPECT_THAT(field.getLabel()->getText().getLines(), IsEmpty());
}

TEST_F(TextFieldTest, AChatLogReadsAsAPlayerSeesIt) {
    field.setText(Text("\\cgVey\\cx: hello commander\\n\\cyOrin\\cx: ready when you are"));
    for (int index = 0; index < 12; ++index) {
        field.addText(Text("\\crSystem\\cx: turn " + std::to_string(index + 2) + " has begun"), true);
    }
    draw();
    saveScreenshot("TextField");
    const veltrane::test::ScreenImage image = readPixels();
    // Two lines at first fit without scrolling, so the view counts as being at the bottom and
    // follows the later ones. The last index, 11, gives turn 13.
    EXPECT_EQ(shown().back(), "System: turn 13 has begun");
    // White text in the field, none beyond the label's right edge but the scroll bar's.
    EXPECT_GT(image.count(video::test::WHITE, 105, 105, 270, 126), 100);
    // This strip lies between the label and the scroll bar, so white here would be text running
    // past its wrap width.
    EXPECT_EQ(image.count(video::test::WHITE, 376, 100, 6, 136), 0);
}

}  // namespace
}  // namespace nuvra::gui::test
