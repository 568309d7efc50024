#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "Nuvra/Core/Exception.h"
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
    void SetUp() override { Singleton<core::Logger>::getInstance().setOutputList(&logLines); }
    void TearDown() override { core::SingletonManager::getInstance().destroyAll(); }

    Parser& parser() { return Singleton<Parser>::getInstance(); }

    // The error line that the action logged; the log keeps a NUL character,
    // which the exception's C string would cut off.
    std::string failureOf(const std::function<void()>& action) {
        logLines.clear();
        EXPECT_THROW(action(), core::Exception);
        return logLines.empty() ? "" : logLines.back();
    }

    struct Piece {
        std::string text;
        Color color;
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
    for (const auto& [character, color] : table) {
        EXPECT_EQ(parser().getColor(character), color) << character;
        EXPECT_EQ(parser().getColor(color), character) << color;
    }
    EXPECT_EQ(parser().getColor('y'), Color(0.75f, 0.75f, 0, 1));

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
    EXPECT_NE(failureOf([&] {
                  parser().getColor(Color(1, 1, 1, 0.5f));
              }).find("Color (1, 1, 1, 0.5) does not have a parser representation."),
              std::string::npos);
}

TEST_F(TextTest, TextsAreLinesOfSegmentsComparedByTheirCharacters) {
    EXPECT_TRUE(Text("").getLines().empty());
    EXPECT_TRUE(Text(Text::Segment("")).getLines().empty());
    EXPECT_EQ(Text(Text::Line{}).getLines().size(), 1u);
    EXPECT_EQ(Text(""), std::string());
    EXPECT_EQ(Text("ab"), std::string("ab"));
    EXPECT_FALSE(Text("ab") == std::string("abc"));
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

    Text trailing("ab\\n");
    trailing.parse();
    expectPieces(trailing, {{{"ab", Color::None}}, {}});

    for (const char* unchanged : {"x\\", "\\q"}) {
        Text text(unchanged);
        text.parse();
        expectPieces(text, {{{unchanged, Color::None}}});
    }
    // A backslash cannot be escaped: the second one and the n still make a new line.
    Text doubled("a\\\\nb");
    doubled.parse();
    expectPieces(doubled, {{{"a\\", Color::None}}, {{"b", Color::None}}});

    for (const auto& [markup, message] : std::vector<std::pair<std::string, std::string>>{
             {"x\\c", std::string("Color '") + '\0' + "' does not have a parser representation."},
             {"a\\nb\\cq", "Color 'q' does not have a parser representation."}}) {
        Text text(markup);
        EXPECT_NE(failureOf([&] { text.parse(); }).find(message), std::string::npos) << markup;
        EXPECT_EQ(text.getLines().size(), 1u);
        EXPECT_EQ(text, markup);
    }
}

}  // namespace
}  // namespace nuvra::video
