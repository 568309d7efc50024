/*
 * Checks that a rule must match a value from end to end, that an empty expression admits anything
 * and that a key without a rule is refused. It also covers replacing, removing and listing rules.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Nuvra/Core/StringUtilities.h"
#include "Nuvra/Core/Validator.h"

namespace {

using namespace nuvra::core;

TEST(ValidatorTest, ValueMustMatchItsKeysRuleAsAWhole) {
    Validator validator;
    validator.setRule("gServerPort", boost::regex("[\\d]+"));
    validator.setRule("gFlag", BooleanPattern);
    validator.setRule("pNoExpression", boost::regex());
    validator.setRule("pEmptyExpression", boost::regex(""));
    struct Case {
        std::string key, value;
        bool valid;
    };
    // The trailing space in "5121 " and the x in "70000x" fail because digits must cover the whole
    // value. "x" passes the empty expression although a whole match would admit only "", so
    // isValid has to treat that rule separately.
    const std::vector<Case> cases = {
        {"gServerPort", "5121", true},
        {"gServerPort", "5121 ", false},
        {"gServerPort", "70000x", false},
        {"gServerPort", "", false},
        {"gFlag", "1", true},
        {"gFlag", "true", false},
        {"pNoExpression", "", true},
        {"pNoExpression", "any // thing", true},
        {"pEmptyExpression", "x", true},
        {"unknown", "", false},
        {"unknown", "1", false},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(validator.isValid(test.key, test.value), test.valid)
            << test.key << " \"" << test.value << '"';
    }
}

TEST(ValidatorTest, RulesAreReplacedRemovedAndListedInKeyOrder) {
    Validator validator;
    validator.setRule("pName", boost::regex("[a-z]+"));
    validator.setRule("gLanguage", boost::regex());
    validator.setRule("pName", boost::regex("[A-Z]+"));
    EXPECT_TRUE(validator.isValid("pName", "ANN"));
    EXPECT_FALSE(validator.isValid("pName", "ann"));

    // getRules returns a copy, so the list still holds two entries after pName is removed below.
    // gLanguage comes first although it was added second, because the map sorts its keys.
    const Validator::Rules rules = validator.getRules();
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules.begin()->first, "gLanguage");
    EXPECT_EQ(rules.rbegin()->first, "pName");

    EXPECT_TRUE(validator.removeRule("pName"));
    EXPECT_FALSE(validator.removeRule("pName"));
    EXPECT_FALSE(validator.isValid("pName", "ANN"));
    EXPECT_EQ(rules.size(), 2u);
}

}  // namespace
