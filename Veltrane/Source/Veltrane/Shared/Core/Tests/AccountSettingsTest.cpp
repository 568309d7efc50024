/*
 * Checks how the account name and password hash travel between the account file, the string table
 * and the overrides of a run. The schema is registered before each test, and the singletons are
 * destroyed after it, so no value or override reaches the next one.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Core/StringManager.h"
#include "Veltrane/Shared/Core/AccountSettings.h"
#include "Veltrane/Shared/Core/SettingsSchema.h"
#include "Veltrane/Shared/Core/Tests/ConfigTree.h"
#include "Veltrane/Shared/Core/Tests/LogCapture.h"

namespace veltrane::shared::core {
namespace {

namespace fs = std::filesystem;

const std::string FILE_HASH = "WtoCOwisro6Oc+68uTOjWQ541ofpjqPVKamnEpDFnHA=";

class AccountSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { registerAccountSettings(); }
    void TearDown() override { nuvra::core::SingletonManager::getInstance().destroyAll(); }

    void writeAccountFile(const std::string& name, const std::string& hash) const {
        tree.writeConfig("Account.cfg", "pAccountName = " + name + "\npAccountPassword = " + hash + "\n");
    }
    fs::perms permissions() const { return fs::status(tree.configPath("Account.cfg")).permissions(); }

    // Declared first, so it is there before the singletons are fetched and outlives them: TearDown
    // destroys them before the fixture's members go.
    test::ConfigTree tree;
    AccountSettings& account = nuvra::core::Singleton<AccountSettings>::getInstance();
    nuvra::core::StringManager& strings = nuvra::core::Singleton<nuvra::core::StringManager>::getInstance();
};

TEST_F(AccountSettingsTest, NamesMustFollowTheNameRuleAndAnyHashIsTaken) {
    struct Case {
        std::string name;
        bool taken;
    };
    // Sixteen characters are still taken and seventeen are not; a leading blank or digit is
    // refused at any length.
    for (const Case& c : {Case{"Ann Lee", true}, Case{"Abcdefghijklmnop", true}, Case{" Bob", false},
                          Case{"9Lives", false}, Case{"Abcdefghijklmnopq", false}}) {
        // Puts the empty defaults back, so a refused name shows as empty and not as the name an
        // earlier case loaded.
        registerAccountSettings();
        writeAccountFile(c.name, "any +/= text");
        test::LogCapture log;
        account.load();
        EXPECT_EQ(strings.get("pAccountName"), c.taken ? c.name : "") << c.name;
        EXPECT_EQ(strings.get("pAccountPassword"), "any +/= text");
        EXPECT_EQ(log.count(": Warning: pAccountName \"" + c.name + "\" is invalid."), c.taken ? 0 : 1)
            << c.name;
        EXPECT_EQ(log.getLines().size(), c.taken ? 0u : 1u);
    }
}

TEST_F(AccountSettingsTest, OverridesHoldForTheRunButTheFileKeepsItsValues) {
    writeAccountFile("Ann Lee", FILE_HASH);
    account.load();
    account.setOverride("pAccountName", "Bob");
    account.setOverride("pAccountPassword", "FromTheEnvironment");
    // The later override of a key wins for the run, yet the file must get FILE_HASH, the value
    // from before the first one.
    account.setOverride("pAccountPassword", "FromTheCommandLine");
    test::LogCapture log;
    account.save();

    EXPECT_EQ(tree.readConfig("Account.cfg"),
              "pAccountName = Ann Lee\npAccountPassword = " + FILE_HASH + "\n");
    EXPECT_EQ(strings.get("pAccountName"), "Bob");
    EXPECT_EQ(strings.get("pAccountPassword"), "FromTheCommandLine");
    EXPECT_TRUE(log.getLines().empty());
}

TEST_F(AccountSettingsTest, ValueTheProgramSetAfterAnOverrideIsSaved) {
    account.load();
    account.setOverride("pAccountName", "Bob");
    account.setOverride("pAccountPassword", "");
    // A log-in during the run that saves its account.
    strings.set("pAccountName", "Carl");
    strings.set("pAccountPassword", FILE_HASH);
    // Both keys now hold something other than their overrides, so these values have to be written
    // and not the ones from before the overrides.
    account.save();
    EXPECT_EQ(tree.readConfig("Account.cfg"), "pAccountName = Carl\npAccountPassword = " + FILE_HASH + "\n");
}

TEST_F(AccountSettingsTest, AValueTheFileWouldCutIsSavedEmptyAndKeptForTheRun) {
    struct Case {
        std::string key;
        std::string value;
    };
    // Read back, "ab//cd+/==" would end at the comment mark as "ab"; the other values would be cut
    // at their line feed or carriage return.
    for (const Case& c : {Case{"pAccountPassword", "ab//cd+/=="}, Case{"pAccountPassword", "line\nbreak"},
                          Case{"pAccountPassword", "carriage\rreturn"}, Case{"pAccountName", "Sky\nOwl"}}) {
        SCOPED_TRACE(c.key);
        registerAccountSettings();
        strings.set("pAccountName", "Ann Lee");
        strings.set("pAccountPassword", FILE_HASH);
        // Replaces one of two storable values, so the other key can show that the rest of the file
        // is saved as usual.
        strings.set(c.key, c.value);
        test::LogCapture log;
        account.save();
        const std::string other = c.key == "pAccountName" ? "pAccountPassword" : "pAccountName";
        const std::string saved = tree.readConfig("Account.cfg");
        EXPECT_NE(saved.find(c.key + " = \n"), std::string::npos) << saved;
        EXPECT_NE(saved.find(other + " = " + strings.get(other) + "\n"), std::string::npos) << saved;
        EXPECT_EQ(strings.get(c.key), c.value);
        ASSERT_EQ(log.getLines().size(), 1u);
        EXPECT_EQ(log.count(": Warning: \"" + c.key + "\" cannot be saved as it is and is saved empty."), 1);
        // The warning names the key but must not repeat the value, which may be a password hash.
        EXPECT_EQ(log.getLines().front().find(c.value), std::string::npos);
        // Replaces the value kept for the run by the empty default. The key must still be empty
        // after the load, which shows that the file brought back no cut-off piece.
        registerAccountSettings();
        account.load();
        EXPECT_EQ(strings.get(c.key), "");
    }
}

TEST_F(AccountSettingsTest, OnlyTheOwnerMayReadTheSavedFile) {
    for (bool existed : {false, true}) {
        // Clears away what the previous round saved; with no file there, fs::remove returns false
        // and does not throw.
        fs::remove(tree.configPath("Account.cfg"));
        if (existed) {
            writeAccountFile("Ann Lee", FILE_HASH);
            // 0644 lets the group and others read, so saving over an existing file has to take
            // rights away, not just create a new file with few.
            fs::permissions(tree.configPath("Account.cfg"), fs::perms(0644));
        }
        account.save();
        EXPECT_EQ(permissions(), fs::perms::owner_read | fs::perms::owner_write) << existed;
    }
}

}  // namespace
}  // namespace veltrane::shared::core
