/*
 * Runs sample texts through the patterns for names, passwords, ports, chat and resolutions. One
 * table pairs each text with its pattern and the expected verdict, and one loop puts every row
 * through matchRegex. Most limits are tested from both sides, with the longest accepted text next
 * to one that is a character longer.
 */
#include <gtest/gtest.h>

#include "Nuvra/Core/StringUtilities.h"
#include "Veltrane/Shared/Core/InputPatterns.h"

namespace veltrane::shared::core {
namespace {

// The whole text has to fit: "51a" fails as a port although it starts with digits.
TEST(InputPatternsTest, WholeTextMustMatch) {
    struct Case {
        // Only labels the failure message, since a compiled expression does not say which pattern
        // it is.
        const char* pattern;
        // A reference, so the rows use the shared pattern objects themselves and not copies.
        const boost::regex& expression;
        std::string text;
        bool valid;
    };
    // Exactly the longest name allowed; adding "q" makes 17 characters and must fail.
    const std::string letters16 = "Abcdefghijklmnop";
    const Case cases[] = {
        {"name", NamePattern, "Ann Lee", true},
        {"name", NamePattern, letters16, true},
        {"name", NamePattern, letters16 + "q", false},
        {"name", NamePattern, "A", true},
        {"name", NamePattern, "", false},
        {"name", NamePattern, " Bob", false},
        {"name", NamePattern, "9Lives", false},
        {"name", NamePattern, "Ann-Lee", false},
        {"password", PasswordPattern, "", true},
        {"password", PasswordPattern, "abc123XYZ0123456", true},
        {"password", PasswordPattern, "abc123XYZ01234567", false},
        {"password", PasswordPattern, "pass word", false},
        {"server name", ServerNamePattern, "Veltrane Game", true},
        {"server name", ServerNamePattern, "1" + std::string(31, 'a'), true},
        {"server name", ServerNamePattern, "1" + std::string(32, 'a'), false},
        {"server name", ServerNamePattern, "", false},
        {"server name", ServerNamePattern, " Game", false},
        {"server name", ServerNamePattern, "Game!", false},
        {"server password", ServerPasswordPattern, "", true},
        {"server password", ServerPasswordPattern, std::string(31, '#'), true},
        {"server password", ServerPasswordPattern, std::string(32, '#'), false},
        {"port", PortPattern, "", true},
        {"port", PortPattern, "5121", true},
        {"port", PortPattern, "65535", true},
        {"port", PortPattern, "123456", false},
        {"port", PortPattern, "-1", false},
        {"port", PortPattern, "51a", false},
        {"chat", ChatPattern, "", true},
        {"chat", ChatPattern, std::string(120, 'x'), true},
        {"chat", ChatPattern, std::string(121, 'x'), false},
        {"resolution", ResolutionPattern, "1024x720x32", true},
        {"resolution", ResolutionPattern, "0x0x0", true},
        {"resolution", ResolutionPattern, "1024x720", false},
        {"resolution", ResolutionPattern, "1024x720x32x1", false},
    };
    // An empty text is valid for the passwords, the port and chat, but not for the two names.
    // "0x0x0" passes as a resolution because the pattern judges the form and not the values.
    for (const Case& c : cases) {
        EXPECT_EQ(nuvra::core::matchRegex(c.text, c.expression), c.valid)
            << c.pattern << " \"" << c.text << "\"";
    }
}

}  // namespace
}  // namespace veltrane::shared::core
