/*
 * Checks the text model without drawing anything: the markup characters for colours, and texts as
 * lines of segments that are parsed, joined, formatted, styled and taken apart. The fixture
 * directs the logger into logLines, and failureOf runs an action and returns the error it caused.
 * expectPieces compares a text with the expected characters and colours, line by line and segment
 * by segment. No font is measured here, so font names are plain strings and need not exist.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "Nuvra/Core/Exception.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Video/Parser.h"
#include "Nuvra/Video/Text.h"

namespace nuvra::video {
namespace {

using core::Color;
using core::Singleton;

class TextTest : public ::testing::Test {
protected:
    // The logger is given the address of a member of the fixture. TearDown runs before the
    // fixture's members are destroyed, so the singletons are destroyed while the list still
    // exists.
    void SetUp() override { Singleton<core::Logger>::getInstance().setOutputList(&logLines); }
    void TearDown() override { core::SingletonManager::getInstance().destroyAll(); }

    Parser& parser() { return Singleton<Parser>::getInstance(); }

    // The error line that the action logged, or the text of an exception
    // thrown unlogged; the log keeps a NUL character, which the exception's C
    // string would cut off.
    std::string failureOf(const std::function<void()>& action) {
        // Drops earlier lines, so that the last line afterwards was written during this action.
        logLines.clear();
        try {
            action();
        } catch (const core::Exception& failure) {
            return failure.isLogged() && !logLines.empty() ? logLines.back() : failure.what();
        }
        // Records the failure here, so a missing exception fails the test whatever the caller does
        // with the returned string. An exception of another type is not caught and reaches the
        // test framework.
        ADD_FAILURE() << "nothing thrown";
        return "";
    }

    struct Piece {
        std::string text;
        // An expected piece that gives only its text therefore stands for a segment without
        // colour.
        Color color = Color::None;
    };
    // Each line's segments: characters and colour.
    static std::vector<std::vector<Piece>> piecesOf(const Text& text) {
        std::vector<std::vector<Piece>> lines;
        for (const Text::Line& line : text.getLines()) {
            lines.emplace_back();
            for (const Text::Segment& segment : line) {
                lines.back().push_back(Piece{segment.text, segment.getColor()});
            }
        }
        return lines;
    }
    // The sizes are asserted before the elements are indexed, so a shorter text cannot be read
    // past its end. A failed ASSERT leaves only this function; the calling test goes on.
    static void expectPieces(const Text& text, const std::vector<std::vector<Piece>>& expected) {
        const auto actual = piecesOf(text);
        ASSERT_EQ(actual.size(), expected.size()) << text;
        for (std::size_t line = 0; line < actual.size(); ++line) {
            ASSERT_EQ(actual[line].size(), expected[line].size()) << "line " << line;
            for (std::size_t piece = 0; piece < actual[line].size(); ++piece) {
                EXPECT_EQ(actual[line][piece].text, expected[line][piece].text);
                EXPECT_EQ(actual[line][piece].color, expected[line][piece].color) << actual[line][piece].text;
            }
        }
    }

    std::list<std::string> logLines;
};

TEST_F(TextTest, EveryMarkupColourHasOneCharacter) {
    const std::vector<std::pair<char, Color>> table = {
        {'k', Color::Black}, {'b', Color::Blue},   {'d', Color::DarkGray}, {'a', Color::Gray},
        {'g', Color::Green}, {'p', Color::Purple}, {'r', Color::Red},      {'t', Color::Teal},
        {'w', Color::White}, {'y', Color::Yellow},
    };
    // Checks both directions of the mapping, character to colour and back, so two colours cannot
    // share a character.
    for (const auto& [character, color] : table) {
        EXPECT_EQ(parser().getColor(character), color) << character;
        EXPECT_EQ(parser().getColor(color), character) << color;
    }
    // Pins the yellow of the table to its components, which are 0.75 and not 1.
    EXPECT_EQ(parser().getColor('y'), Color(0.75f, 0.75f, 0, 1));

    // The characters are case-sensitive, and a NUL is refused like any other unknown one. The
    // expected message is built from a std::string of length one, which can hold the NUL.
    for (char character : {'Y', 'x', ' ', '\0'}) {
        EXPECT_NE(failureOf([&] {
                      parser().getColor(character);
                  }).find("Color '" + std::string(1, character) + "' does not have a parser representation."),
                  std::string::npos)
            << static_cast<int>(character);
    }
    EXPECT_NE(failureOf([&] {
                  parser().getColor(Color::None);
              }).find("Color (-1, -1, -1, 1) does not have a parser representation."),
              std::string::npos);
    // White at half opacity is not found, so alpha takes part in the comparison.
    EXPECT_NE(failureOf([&] {
                  parser().getColor(Color(1, 1, 1, 0.5f));
              }).find("Color (1, 1, 1, 0.5) does not have a parser representation."),
              std::string::npos);
}

TEST_F(TextTest, TextsAreLinesOfSegmentsComparedByTheirCharacters) {
    // An empty string makes a text without lines, whereas a Line without segments still counts as
    // one line.
    EXPECT_TRUE(Text("").getLines().empty());
    EXPECT_TRUE(Text(Text::Segment("")).getLines().empty());
    EXPECT_EQ(Text(Text::Line{}).getLines().size(), 1u);
    EXPECT_EQ(Text(""), std::string());
    EXPECT_EQ(Text("ab"), std::string("ab"));
    EXPECT_FALSE(Text("ab") == std::string("abc"));
    // Colour, size and font do not count when texts are compared, but the division into segments
    // does: "a" and "b" differ from "ab".
    EXPECT_EQ(Text(Text::Segment("ab", Color::Red, 16, "fntZeroThrees")), Text("ab"));
    EXPECT_NE(Text(Text::Line{"a", "b"}), Text("ab"));

    // Markup stays as it is until parsed.
    Text text("a\\nb");
    EXPECT_EQ(text.getLines().size(), 1u);
    const Text::Segment& segment = text.getLines().front().front();
    EXPECT_EQ(segment.getColor(), Color::None);
    EXPECT_EQ(segment.getFont(), "");
    EXPECT_EQ(segment.getSize(), 0);
    text.parse();
    std::ostringstream written;
    written << text;
    EXPECT_EQ(written.str(), "a\\nb");
    EXPECT_EQ(text.getLines().size(), 2u);
}

TEST_F(TextTest, MarkupMakesLinesAndColoursThatHoldUntilReset) {
    // \cg switches to green, and \cx returns to the colour the segment was built with, here white.
    // The new segments take over its size and font.
    Text coloured(Text::Segment("\\cgGo\\cx now\\nnext", Color::White, 16, "fntZeroThrees"));
    coloured.parse();
    expectPieces(coloured, {{{"Go", Color::Green}, {" now", Color::White}}, {{"next", Color::White}}});
    EXPECT_EQ(coloured.getLines()[1].front().getSize(), 16);
    EXPECT_EQ(coloured.getLines()[1].front().getFont(), "fntZeroThrees");

    // A colour chosen at the end of one segment holds for the next segment and line.
    Text across(Text::Line{Text::Segment("a\\cr", Color::White, 16, ""),
                           Text::Segment("b\\nc\\cxd", Color::Blue, 16, "")});
    across.parse();
    expectPieces(across, {{{"a", Color::White}, {"b", Color::Red}}, {{"c", Color::Red}, {"d", Color::Blue}}});

    // The line after a final break has no segments and adds nothing to the height: 16 * 3 / 4 = 12
    // for the first line alone.
    Text trailing(Text::Segment("ab\\n", Color::None, 16, ""));
    trailing.parse();
    expectPieces(trailing, {{{"ab", Color::None}}, {}});
    EXPECT_EQ(trailing.getHeight(), 12);

    // A backslash at the end, or before a letter without meaning, stays in the text as it is.
    for (const char* unchanged : {"x\\", "\\q"}) {
        Text text(unchanged);
        text.parse();
        expectPieces(text, {{{unchanged, Color::None}}});
    }
    // A backslash cannot be escaped: the second one and the n still make a new line.
    Text doubled("a\\\\nb");
    doubled.parse();
    expectPieces(doubled, {{{"a\\", Color::None}}, {{"b", Color::None}}});

    // Markup that ends after \c is reported as the NUL character. In the second text a valid line
    // break precedes the bad colour, yet one line remains, so a failed parse changes nothing.
    for (const auto& [markup, message] : std::vector<std::pair<std::string, std::string>>{
             {"x\\c", std::string("Color '") + '\0' + "' does not have a parser representation."},
             {"a\\nb\\cq", "Color 'q' does not have a parser representation."}}) {
        Text text(markup);
        EXPECT_NE(failureOf([&] { text.parse(); }).find(message), std::string::npos) << markup;
        EXPECT_EQ(text.getLines().size(), 1u);
        EXPECT_EQ(text, markup);
    }
}

TEST_F(TextTest, TheDefaultsAreTheBuiltInFontInWhiteAtSixteen) {
    EXPECT_EQ(Text::DEFAULT_COLOR, Color::White);
    // Wrapped in std::string to compare characters; EXPECT_EQ on two C strings would compare their
    // addresses.
    EXPECT_EQ(std::string(Text::DEFAULT_FONT), "fntZeroThrees");
    EXPECT_EQ(std::string(Text::DEFAULT_OUTLINE_FONT), "fntZeroThreesOutline");
    EXPECT_EQ(std::string(Text::NO_FONT), "");
    EXPECT_EQ(Text::DEFAULT_SIZE, 16);
}

TEST_F(TextTest, JoiningContinuesTheLastLineAndMergesAlikeSegments) {
    Text plain("ab");
    plain += Text("cd");
    expectPieces(plain, {{{"abcd"}}});

    // 'cd' differs in colour from 'ab' and stays a segment of its own, while 'ef' matches 'cd' and
    // is merged into it.
    Text coloured(Text::Segment("ab", Color::Red, 16, "fnt"));
    coloured += Text(Text::Segment("cd", Color::Blue, 16, "fnt"));
    coloured += Text(Text::Segment("ef", Color::Blue, 16, "fnt"));
    expectPieces(coloured, {{{"ab", Color::Red}, {"cdef", Color::Blue}}});

    // A last line without segments is replaced by the first line joined.
    Text open("x\\n");
    open.parse();
    Text twoLines(Text::Segment("y\\nz", Color::Green, 0, ""));
    twoLines.parse();
    open += twoLines;
    expectPieces(open, {{{"x"}}, {{"y", Color::Green}}, {{"z", Color::Green}}});

    // Further lines start with an empty segment that the first segment joined replaces.
    Text continued("a");
    continued += twoLines;
    expectPieces(continued, {{{"a"}, {"y", Color::Green}}, {{"z", Color::Green}}});

    Text empty;
    empty += twoLines;
    EXPECT_EQ(empty, twoLines);
    continued += Text();
    EXPECT_EQ(continued.getLines().size(), 2u);
    // Source and target are the same object. The result must be as if a copy had been joined: its
    // first line continues the old last line, its second follows, so two lines become three.
    continued += continued;
    expectPieces(continued, {{{"a"}, {"y", Color::Green}},
                             {{"z", Color::Green}, {"a"}, {"y", Color::Green}},
                             {{"z", Color::Green}}});

    // Unlike a parsed line break at the end, addLine leaves one empty segment in the new line.
    Text added("a");
    added.addLine();
    expectPieces(added, {{{"a"}}, {{""}}});
}

TEST_F(TextTest, PlaceholdersTakeTheArgumentLinesWithTheirStyles) {
    // Two lines: 'Red' in red and 'Blue' in blue.
    Text arguments(Text::Segment("Red", Color::Red, 0, ""));
    arguments.addLine();
    arguments += Text(Text::Segment("Blue", Color::Blue, 0, ""));
    expectPieces(arguments, {{{"Red", Color::Red}}, {{"Blue", Color::Blue}}});

    // A placeholder %n% takes line n of the arguments, counted from 1.
    Text beat(Text::Segment("%1% beat %2%.", Color::Green, 16, "fntZeroThrees"));
    EXPECT_EQ(&beat.format(arguments), &beat);
    // The inserted segments keep the colours of the arguments, while " beat " and "." are left
    // without one.
    expectPieces(beat, {{{"Red", Color::Red}, {" beat "}, {"Blue", Color::Blue}, {"."}}});
    // The literal parts lose their style, so a style without force reaches only them.
    const Text::Segment& literal = *std::next(beat.getLines()[0].begin());
    EXPECT_EQ(literal.getSize(), 0);
    EXPECT_EQ(literal.getFont(), "");

    // Without force only unset values are filled. The arguments have colours but size 0 and no
    // font, so they keep red and blue and still take size and font.
    beat.setStyle(Color::White, 16, "fntZeroThrees", false);
    expectPieces(
        beat, {{{"Red", Color::Red}, {" beat ", Color::White}, {"Blue", Color::Blue}, {".", Color::White}}});
    for (const Text::Segment& segment : beat.getLines()[0]) {
        EXPECT_EQ(segment.getSize(), 16);
        EXPECT_EQ(segment.getFont(), "fntZeroThrees");
    }
    beat.setStyle(Color::Yellow, 20, "fntOther", true);
    for (const Text::Segment& segment : beat.getLines()[0]) {
        EXPECT_EQ(segment.getColor(), Color::Yellow);
        EXPECT_EQ(segment.getSize(), 20);
        EXPECT_EQ(segment.getFont(), "fntOther");
    }

    // Two percent signs make one, and one without a partner stays. The numbers 0 and 3 lie outside
    // the two argument lines and insert nothing, but still split the text. "%%1%" becomes "%1%",
    // because the first pair is used up before the 1 is read.
    const std::vector<std::pair<std::string, std::vector<std::string>>> literals = {
        {"100%% sure", {"100% sure"}},    {"50%", {"50%"}},  {"a%0%b%3%c", {"a", "b", "c"}},
        {"trailing %1", {"trailing %1"}}, {"%%1%", {"%1%"}},
    };
    for (const auto& [characters, pieces] : literals) {
        Text text(characters);
        text.format(arguments);
        std::vector<Piece> expected;
        for (const std::string& piece : pieces) {
            expected.push_back(Piece{piece});
        }
        expectPieces(text, {expected});
    }

    Text multiLine("\\n%2%");
    multiLine.parse();
    multiLine.format(arguments);
    expectPieces(multiLine, {{}, {{"Blue", Color::Blue}}});

    // x is no number, so the cast fails, and the text keeps its characters.
    Text bad("a\\nb %x%");
    EXPECT_NE(failureOf([&] { bad.format(arguments); }).find("Casting of \"x\" failed."), std::string::npos);
    EXPECT_EQ(bad, std::string("a\\nb %x%"));
}

TEST_F(TextTest, StylingWithoutForceFillsOnlyWhatIsUnstyled) {
    // 'a' lacks only a size, 'b' lacks colour and font, and 'c' lacks everything, so each setter
    // meets both set and unset values.
    Text text(Text::Line{Text::Segment("a", Color::Red, 0, "fntOwn"), Text::Segment("b", Color::None, 20, ""),
                         "c"});
    text.setColor(Color::White, false);
    text.setSize(16, false);
    text.setFont("fntZeroThrees", false);
    // Copied into a vector so that the segments can be reached by index.
    const std::vector<Text::Segment> segments(text.getLines()[0].begin(), text.getLines()[0].end());
    EXPECT_EQ(segments[0].getColor(), Color::Red);
    EXPECT_EQ(segments[0].getSize(), 16);
    EXPECT_EQ(segments[0].getFont(), "fntOwn");
    EXPECT_EQ(segments[1].getColor(), Color::White);
    EXPECT_EQ(segments[1].getSize(), 20);
    EXPECT_EQ(segments[1].getFont(), "fntZeroThrees");
    EXPECT_EQ(segments[2].getColor(), Color::White);
    text.setColor(Color::Blue, true);
    for (const Text::Segment& segment : text.getLines()[0]) {
        EXPECT_EQ(segment.getColor(), Color::Blue);
    }
}

TEST_F(TextTest, LinesAreWrittenAndTakenOneByOne) {
    Text text("a\\nb");
    text.parse();
    std::ostringstream written;
    written << text;
    // Spelled out by character: the line break is written as a backslash and an n, not as a
    // newline.
    EXPECT_EQ(written.str(), std::string("a") + '\\' + 'n' + 'b');
    EXPECT_EQ(core::toString(text), "a\\nb");
    EXPECT_EQ(text.getLine(1), std::string("b"));
    EXPECT_EQ(text.getLine(0).getLines().size(), 1u);
    // Lines count from 0, so 2 is the first invalid index of two lines, and a text without lines
    // has no valid one.
    EXPECT_NE(
        failureOf([&] { text.getLine(2); }).find("Text::getLine(unsigned int) const: Error: Invalid line."),
        std::string::npos);
    EXPECT_NE(failureOf([&] { Text().getLine(0); }).find("Invalid line."), std::string::npos);
}

}  // namespace
}  // namespace nuvra::video
