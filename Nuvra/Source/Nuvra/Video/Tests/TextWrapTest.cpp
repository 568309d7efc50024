/*
 * Checks how texts are measured and how wrap breaks them at a given width, in the font of the
 * fixture. At size 16 a letter is 8 wide and a blank 4, and a line counts three quarters of its
 * largest size in height. linesOf reduces a text to its segments' characters, so a test sees where
 * the breaks fall and which empty segments remain.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Nuvra/Core/Color.h"
#include "Nuvra/Video/Tests/Support/CellFontTest.h"
#include "Nuvra/Video/Text.h"

namespace nuvra::video::test {
namespace {

using core::Color;

class TextWrapTest : public CellFontTest {
protected:
    static Text styled(const std::string& characters, const Color& color = Color::White) {
        return Text(Text::Segment(characters, color, 16, FONT));
    }
    // Each line's segment texts.
    static std::vector<std::vector<std::string>> linesOf(const Text& text) {
        std::vector<std::vector<std::string>> lines;
        for (const Text::Line& line : text.getLines()) {
            lines.emplace_back();
            for (const Text::Segment& segment : line) {
                lines.back().push_back(segment.text);
            }
        }
        return lines;
    }
};

TEST_F(TextWrapTest, TextsMeasureTheirWidestLineAndTheirLineSizes) {
    Text text = styled("ab cd\\nabc");
    text.parse();
    // 'ab cd' is 4 * 8 + 4 = 36 wide and 'abc' only 24. Each line counts 12 in height.
    EXPECT_EQ(text.getWidth(), 36);
    EXPECT_EQ(text.getHeight(), 24);
    // Joins the last line, which becomes 3 * 8 + 2 * 12 = 48 wide and 18 high, for 12 + 18 = 30 in
    // all.
    text += Text(Text::Segment("ab", Color::Red, 24, FONT));
    // The second line: 'abc' at 16 and 'ab' at 24.
    EXPECT_EQ(text.getWidth(), 48);
    EXPECT_EQ(text.getHeight(), 30);
    EXPECT_EQ(Text().getWidth(), 0);
    EXPECT_EQ(Text().getHeight(), 0);
    // An unstyled segment has no font to measure with.
    EXPECT_NE(failureOf([] { Text("ab").getWidth(); }).find("\"\" does not exist."), std::string::npos);
}

TEST_F(TextWrapTest, LinesBreakBeforeTheWordThatOverflows) {
    struct Case {
        std::string characters;
        float width;
        std::vector<std::vector<std::string>> lines;
    };
    // A line may fill the width exactly: 'cdefg' takes 5 * 8 = 40 of 40. The rest of a divided
    // word shares its line with the words after it, as in 'h ij'. Runs of blanks shrink to one. '
    // abcd' needs 36, one more than 35, so the word moves and its blank is dropped.
    const std::vector<Case> cases = {
        {"ab cd ef", 40, {{"ab cd"}, {"ef"}}},
        // A word wider than the width: an empty line first, then its pieces.
        {"abcdefgh", 20, {{""}, {"ab"}, {"cd"}, {"ef"}, {"gh"}}},
        {"a   b", 100, {{"a b"}}},
        {"ab cd\\nef", 100, {{"ab cd"}, {"ef"}}},
        {"   ", 100, {{""}}},
        {" ab", 100, {{" ab"}}},
        // A blank that leads a moved word goes with the break.
        {" abcd", 35, {{""}, {"abcd"}}},
        {"ab cdefgh ij", 40, {{"ab"}, {"cdefg"}, {"h ij"}}},
    };
    for (const Case& wrapped : cases) {
        SCOPED_TRACE(wrapped.characters + " at " + std::to_string(wrapped.width));
        Text text = styled(wrapped.characters);
        // Wrapping follows parsing, so breaks from the markup are kept besides the new ones.
        text.parse();
        text.wrap(wrapped.width);
        EXPECT_EQ(linesOf(text), wrapped.lines);
        for (const Text::Line& line : text.getLines()) {
            for (const Text::Segment& segment : line) {
                EXPECT_EQ(segment.getColor(), Color::White);
                EXPECT_EQ(segment.getSize(), 16);
                EXPECT_EQ(segment.getFont(), FONT);
            }
        }
    }

    Text measured = styled("ab cd ef");
    measured.wrap(40);
    EXPECT_EQ(Text::getWidth(measured.getLines()[0]), 36);
    EXPECT_EQ(Text::getWidth(measured.getLines()[1]), 16);
}

TEST_F(TextWrapTest, SegmentsKeepTheirStylesAcrossBreaks) {
    Text text(
        Text::Line{Text::Segment("ab ", Color::White, 16, FONT), Text::Segment("cd", Color::Red, 16, FONT)});
    text.wrap(100);
    ASSERT_EQ(linesOf(text), (std::vector<std::vector<std::string>>{{"ab ", "cd"}}));
    EXPECT_EQ(text.getLines()[0].back().getColor(), Color::Red);

    // 'ab cd' needs 36, so 'cd' moves down in its own red. It leaves an empty segment behind, and
    // 'ab ' keeps its blank.
    text.wrap(30);
    ASSERT_EQ(linesOf(text), (std::vector<std::vector<std::string>>{{"ab ", ""}, {"cd"}}));
    EXPECT_EQ(text.getLines()[1].front().getColor(), Color::Red);
}

TEST_F(TextWrapTest, AMissingFontLeavesTheTextAsItWas) {
    // The first segment alone is 36 wide and would have to break at 20. It is still whole after
    // the exception, so a failure in a later segment undoes or prevents earlier breaks.
    Text text(Text::Line{Text::Segment("ab cd", Color::White, 16, FONT),
                         Text::Segment("ef", Color::White, 16, "fntNone")});
    EXPECT_NE(failureOf([&] { text.wrap(20); }).find("\"fntNone\" does not exist."), std::string::npos);
    EXPECT_EQ(linesOf(text), (std::vector<std::vector<std::string>>{{"ab cd", "ef"}}));
}

}  // namespace
}  // namespace nuvra::video::test
