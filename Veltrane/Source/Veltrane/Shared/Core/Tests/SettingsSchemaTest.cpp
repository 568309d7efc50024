/*
 * Checks the registration of settings, which does two things for a key: it stores the default in
 * the shared StringManager and adds a rule to a validator. General and account settings have
 * separate validators, and a key is known only to the one it was registered with. The stored
 * values go away with the singletons after each test while the validators remain, so a test that
 * adds a key must remove its rule.
 */
#include <gtest/gtest.h>

#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Core/StringUtilities.h"
#include "Veltrane/Shared/Core/SettingsSchema.h"

namespace veltrane::shared::core {
namespace {

// Keeps the order in which the validator lists its rules, so comparisons also check that order.
std::vector<std::string> keysOf(const nuvra::core::Validator& schema) {
    std::vector<std::string> keys;
    for (const auto& rule : schema.getRules()) {
        keys.push_back(rule.first);
    }
    return keys;
}

class SettingsSchemaTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerGeneralSettings();
        registerAccountSettings();
    }
    // Drops the stored values, so each test starts from the defaults that SetUp registers.
    void TearDown() override { nuvra::core::SingletonManager::getInstance().destroyAll(); }

    // Fetched when the fixture is built, before SetUp registers anything. It must not be used
    // after TearDown.
    nuvra::core::StringManager& strings = nuvra::core::Singleton<nuvra::core::StringManager>::getInstance();
};

TEST_F(SettingsSchemaTest, RegistrationStoresTheDefaults) {
    EXPECT_EQ(keysOf(getGeneralValidator()),
              (std::vector<std::string>{"gLanguage", "gServerName", "gServerPassword", "gServerPort"}));
    EXPECT_EQ(keysOf(getAccountValidator()), (std::vector<std::string>{"pAccountName", "pAccountPassword"}));
    EXPECT_EQ(strings.get("gLanguage"), "English");
    EXPECT_EQ(strings.get("gServerName"), "Veltrane Game");
    EXPECT_EQ(strings.get("gServerPassword"), "");
    EXPECT_EQ(strings.get("gServerPort"), "5121");
    EXPECT_EQ(strings.get("pAccountName"), "");
    EXPECT_EQ(strings.get("pAccountPassword"), "");
    EXPECT_EQ(LANGUAGES, std::vector<std::string>{"English"});
}

TEST_F(SettingsSchemaTest, EachKeyHasItsRule) {
    struct Case {
        const nuvra::core::Validator& schema;
        std::string key;
        std::string value;
        bool valid;
    };
    const nuvra::core::Validator& general = getGeneralValidator();
    const nuvra::core::Validator& account = getAccountValidator();
    // The limits are tested from both sides: a server name of 32 characters passes and one of 33
    // fails. "Deutsch" passes although LANGUAGES lists only English, so the language rule does not
    // consult that list. A key foreign to a schema is invalid whatever its value: "Ann Lee" fails
    // as pAccountName in the general schema and passes in the account schema.
    const Case cases[] = {
        {general, "gLanguage", "Deutsch", true},
        {general, "gLanguage", "", true},
        {general, "gServerName", std::string(32, 'a'), true},
        {general, "gServerName", std::string(33, 'a'), false},
        {general, "gServerName", "", false},
        {general, "gServerPassword", "", true},
        {general, "gServerPort", "", true},
        {general, "gServerPort", "123456", false},
        {general, "pAccountName", "Ann Lee", false},
        {account, "pAccountName", "Ann Lee", true},
        {account, "pAccountName", "9Lives", false},
        {account, "pAccountPassword", "WtoYVpebef6Yj+80kKAoXC766nhreoCKZwtkCxLKiHT=", true},
        {account, "gServerPort", "5121", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.schema.isValid(c.key, c.value), c.valid) << c.key << " \"" << c.value << "\"";
    }
}

TEST_F(SettingsSchemaTest, RegisteringAgainReplacesValueAndRule) {
    registerSetting("gTestKey", "1", nuvra::core::BooleanPattern);
    EXPECT_FALSE(getGeneralValidator().isValid("gTestKey", "yes"));
    // Moves the value away from its first default, to show that registering again overwrites the
    // current value too.
    strings.set("gTestKey", "0");
    // An empty regex puts no limit on the value, so "yes", refused under the first rule, now
    // passes.
    registerSetting("gTestKey", "maybe", boost::regex());
    EXPECT_EQ(strings.get("gTestKey"), "maybe");
    EXPECT_TRUE(getGeneralValidator().isValid("gTestKey", "yes"));
    // The schemas outlive the test; later tests expect only their own keys.
    getGeneralValidator().removeRule("gTestKey");
}

}  // namespace
}  // namespace veltrane::shared::core
