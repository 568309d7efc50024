/*
 * Splits texts at a delimiter string and checks the tokens, their count, their conversion to
 * numbers and flags, and what happens once they run out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Nuvra/Core/Exception.h"
#include "Nuvra/Core/StringTokenizer.h"

namespace {

using nuvra::core::Exception;
using nuvra::core::StringTokenizer;

struct TokenCase {
    std::string text;
    std::string delimiter;
    std::vector<std::string> tokens;
};

// Delimiters at the ends and in runs yield no empty tokens: "key =  = value" holds the separator
// twice and still gives two tokens. An empty delimiter gives no tokens at all, not the whole text.
TEST(StringTokenizerTest, SplitsAtDelimiterRunsAndDropsOuterDelimiters) {
    const std::vector<TokenCase> cases = {
        {"a = b", " = ", {"a", "b"}},
        {"x = ", " = ", {"x"}},
        {" = value", " = ", {"value"}},
        {"key =  = value", " = ", {"key", "value"}},
        {"a = b = c", " = ", {"a", "b", "c"}},
        {"  a  b  ", " ", {"a", "b"}},
        {";a;;b;", ";", {"a", "b"}},
        {"a,,,b", ",", {"a", "b"}},
        {"a", " = ", {"a"}},
        {"", " = ", {}},
        {";;;", ";", {}},
        {"a b", "", {}},
    };
    for (const TokenCase& test : cases) {
        StringTokenizer tokenizer(test.text, test.delimiter);
        EXPECT_EQ(tokenizer.countTokens(), test.tokens.size()) << '"' << test.text << '"';
        std::vector<std::string> tokens;
        while (tokenizer.hasMoreTokens()) {
            tokens.push_back(tokenizer.nextToken());
        }
        EXPECT_EQ(tokens, test.tokens) << '"' << test.text << "\" on \"" << test.delimiter << '"';
        // Past the end nextToken gives an empty text without throwing. nextInt in the next test
        // throws there, because that empty text does not convert.
        EXPECT_EQ(tokenizer.nextToken(), "");
    }
}

TEST(StringTokenizerTest, ConvertsTokensAndFailsOnceTheyRunOut) {
    StringTokenizer mode("800x600x16", "x");
    EXPECT_EQ(mode.countTokens(), 3u);
    EXPECT_EQ(mode.nextInt(), 800);
    EXPECT_EQ(mode.nextInt(), 600);
    EXPECT_EQ(mode.nextInt(), 16);
    EXPECT_EQ(mode.nextToken(), "");
    try {
        mode.nextInt();
        FAIL() << "no exception for a missing token";
    } catch (const Exception& failure) {
        EXPECT_FALSE(failure.isLogged());
        const std::string text = failure.what();
        const std::string end = ": Error: Casting of \"\" failed.";
        // The sizes are unsigned, so the subtraction below would wrap if the message were shorter
        // than the expected end.
        ASSERT_GE(text.size(), end.size());
        EXPECT_EQ(text.substr(text.size() - end.size()), end);
    }

    StringTokenizer values("0.5 1 x", " ");
    EXPECT_FLOAT_EQ(values.nextFloat(), 0.5f);
    EXPECT_TRUE(values.nextBool());
    EXPECT_THROW(values.nextBool(), Exception);
}

TEST(StringTokenizerTest, NextTokenDeletesEveryOccurrenceOfATextFromTheToken) {
    StringTokenizer tokenizer("a-b-c d--e", " ");
    EXPECT_EQ(tokenizer.nextToken("-"), "abc");
    EXPECT_EQ(tokenizer.nextToken("-"), "de");

    // An empty text to delete leaves the token as it is.
    StringTokenizer unchanged("a-b c", " ");
    EXPECT_EQ(unchanged.nextToken(""), "a-b");
}

}  // namespace
