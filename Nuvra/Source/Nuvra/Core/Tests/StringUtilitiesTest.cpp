/*
 * Checks the shared patterns against whole texts, the agreement between the real number pattern
 * and the float conversions, regex replacement, and the hex form of a string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/StringUtilities.h"

namespace {

using namespace nuvra::core;

struct PatternCase {
    const char* patternName;
    // Must refer to a pattern that outlives the table; a temporary would be gone once the table is
    // initialised.
    const boost::regex& pattern;
    std::vector<std::string> matching;
    std::vector<std::string> failing;
};

TEST(StringUtilitiesTest, PatternsMatchWholeTextsOnly) {
    const std::vector<PatternCase> cases = {
        {"BooleanPattern", BooleanPattern, {"0", "1"}, {"true", "10", " 1", ""}},
        {"IntegerPattern", IntegerPattern, {"-12", "+3", "0"}, {"1.0", "-", "", "1 "}},
        {"UnsignedIntegerPattern", UnsignedIntegerPattern, {"+7", "0", "5121"}, {"-1", "+", ""}},
        {"RealPattern",
         RealPattern,
         {"1.5", "-2", ".5", "3.", "+0.25", "1e+10", "9.99999975e-06", "1E5"},
         {"", "-", ".", "+", "1e", "e5", "1.2.3", " 1", "-.e1"}},
        {"EmailPattern",
         EmailPattern,
         {"a.b@c.de", "x+y@mail.example.org"},
         {"A@b.cd", "a@bcd", "a@.de", "@c.de"}},
        {"SpacesPattern", SpacesPattern, {" ", "   "}, {"", " a "}},
    };
    for (const PatternCase& test : cases) {
        for (const std::string& text : test.matching) {
            EXPECT_TRUE(matchRegex(text, test.pattern)) << test.patternName << " \"" << text << '"';
        }
        for (const std::string& text : test.failing) {
            EXPECT_FALSE(matchRegex(text, test.pattern)) << test.patternName << " \"" << text << '"';
        }
    }
}

// A float setting that the string table writes must pass its rule when read
// back, and a value that passes must convert.
TEST(StringUtilitiesTest, RealPatternAdmitsWhatTheFloatConversionWritesAndReads) {
    // Very large and very small values such as 1e10f and -3.5e-20f can be written with an
    // exponent, which the pattern must therefore admit.
    for (const float value : {0.8f, 1e10f, 1e-5f, -2.0f, 100.0f, 0.1f, -3.5e-20f, 0.0f}) {
        const std::string text = toString(value);
        EXPECT_TRUE(matchRegex(text, RealPattern)) << text;
    }
    for (const char* text : {"1.5", "-2", ".5", "3.", "+7", "1e+10", "9.99999975e-06"}) {
        EXPECT_NO_THROW(toFloat(text)) << text;
    }
}

TEST(StringUtilitiesTest, ReplaceRegexReplacesEveryMatch) {
    EXPECT_EQ(replaceRegex("x   y  z", SpacesPattern, " "), "x y z");
    // $& stands for the whole match, so 22 is wrapped once and not digit by digit.
    EXPECT_EQ(replaceRegex("a1b22", boost::regex("[\\d]+"), "<$&>"), "a<1>b<22>");
    EXPECT_EQ(replaceRegex("abc", SpacesPattern, " "), "abc");
}

TEST(StringUtilitiesTest, ToHexStringWidensSignedBytes) {
    // Bytes print without padding, and a negative char is widened to an int first: A gives 41, the
    // byte ff gives ffffffff and the newline gives a single a.
    EXPECT_EQ(toHexString("A\xff\n"), "41ffffffffa");
    // The explicit length keeps the leading zero byte, which would otherwise end the text; it
    // prints as 0, followed by 7f.
    EXPECT_EQ(toHexString(std::string("\0\x7f", 2)), "07f");
    EXPECT_EQ(toHexString(""), "");
}

}  // namespace
