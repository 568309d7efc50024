/*
 * Checks how configuration files are loaded into the StringManager and saved from it, with the
 * general validator deciding which keys and values count. Loading goes line by line: a bad line
 * costs a warning and leaves the stored value, and the other lines still apply. Saving writes the
 * schema's keys rather than the lines that were read, so foreign keys and comments in the old file
 * are lost. A file that cannot be opened or written leads to a warning and not to an exception.
 * Log captures are created just before the call under test so that their line counts cover that
 * call alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <optional>

#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Core/StringUtilities.h"
#include "Support/FileSizeLimit.h"
#include "Veltrane/Shared/Core/Settings.h"
#include "Veltrane/Shared/Core/SettingsSchema.h"
#include "Veltrane/Shared/Core/Tests/ConfigTree.h"
#include "Veltrane/Shared/Core/Tests/LogCapture.h"

namespace veltrane::shared::core {
namespace {

class SettingsTest : public ::testing::Test {
protected:
    // The schema must be registered before the first load or save, as it decides which keys are
    // accepted and written.
    void SetUp() override {
        registerGeneralSettings();
        settings.setFileName("Servers/Ranked.cfg");
        std::filesystem::create_directories(tree.configPath("Servers"));
    }
    void TearDown() override { nuvra::core::SingletonManager::getInstance().destroyAll(); }

    test::ConfigTree tree;
    Settings& settings = nuvra::core::Singleton<Settings>::getInstance();
    nuvra::core::StringManager& strings = nuvra::core::Singleton<nuvra::core::StringManager>::getInstance();
};

TEST_F(SettingsTest, LoadTakesValidValuesAndRefusesEveryOtherLineWithAWarning) {
    const std::string longName(33, 'a');
    // Gives the name a value other than its default, so that keeping the old value can be told
    // from falling back to the default.
    tree.writeConfig("Servers/Ranked.cfg", "gServerName = Ranked Game\n");
    settings.load();
    tree.writeConfig("Servers/Ranked.cfg", "gServerName = " + longName +
                                               "\n"
                                               "gServerPort = 123456\n"
                                               "gLanguage = Deutsch\n"
                                               "pAccountName = Ann Lee\n");
    test::LogCapture log;
    settings.load();

    // A refused value leaves the one the key had, here the first file's.
    EXPECT_EQ(strings.get("gServerName"), "Ranked Game");
    EXPECT_EQ(strings.get("gServerPort"), "5121");
    EXPECT_EQ(strings.get("gLanguage"), "Deutsch");
    // Account settings are not registered here, so a null result shows that the refused line
    // stored nothing.
    EXPECT_EQ(strings.find("pAccountName"), nullptr);
    // Four lines were read and one of them, the language, was accepted.
    EXPECT_EQ(log.getLines().size(), 3u);
    for (const std::string& warning :
         {"gServerName \"" + longName + "\" is invalid.", std::string("gServerPort \"123456\" is invalid."),
          // A key the file does not hold is named alone: its value may be another file's secret.
          std::string("\"pAccountName\" is invalid.")}) {
        EXPECT_EQ(log.count(": Warning: " + warning), 1) << warning;
    }
}

TEST_F(SettingsTest, EmptyValuesPassWhereTheRuleAllowsThem) {
    tree.writeConfig("Servers/Ranked.cfg", "gServerPort = \ngServerName = \n");
    test::LogCapture log;
    settings.load();
    // The default is 5121, so an empty text shows that the empty value was really taken over.
    EXPECT_EQ(strings.get("gServerPort"), "");
    EXPECT_EQ(strings.get("gServerName"), "Veltrane Game");
    EXPECT_EQ(log.count("gServerName \"\" is invalid."), 1);
    EXPECT_EQ(log.getLines().size(), 1u);
}

TEST_F(SettingsTest, SaveWritesEverySchemaKeyInKeyOrderAndDropsTheRest) {
    // The two extra keys are registered last, but one sorts before the general keys and the other
    // after them. Output in order of registration would fail the comparison.
    registerSetting("wSize", "5", nuvra::core::UnsignedIntegerPattern);
    registerSetting("aMasterVolume", "0.5", nuvra::core::RealPattern);
    tree.writeConfig("Servers/Ranked.cfg", "pAccountName = Ann Lee\ngServerPort = 5200\n");
    settings.load();
    settings.save();
    EXPECT_EQ(tree.readConfig("Servers/Ranked.cfg"),
              "aMasterVolume = 0.5\n"
              "gLanguage = English\n"
              "gServerName = Veltrane Game\n"
              "gServerPassword = \n"
              "gServerPort = 5200\n"
              "wSize = 5\n");
    // TearDown does not empty the validator, and these keys would turn up in the files that later
    // tests save.
    getGeneralValidator().removeRule("wSize");
    getGeneralValidator().removeRule("aMasterVolume");
}

TEST_F(SettingsTest, SaveThatTheDiskRefusesIsWarnedAboutAndTheOldFileStaysWhole) {
    struct Case {
        const char* name;
        bool onTheFullDevice;
        const char* reason;
    };
    // The comment line would not survive a successful save, so finding it afterwards shows that
    // the file was not rewritten.
    const std::string old = "// Kept by hand\ngServerName = Ranked Game\n";
    for (const Case& c : {Case{"a full disk", false, "File too large"},
                          Case{"the full device", true, "No space left on device"}}) {
        SCOPED_TRACE(c.name);
        tree.writeConfig("Servers/Ranked.cfg", old);
        if (c.onTheFullDevice) {
            std::filesystem::remove(tree.configPath("Servers/Ranked.cfg"));
            // Each write to /dev/full fails for lack of space, which gives the second reason
            // without filling a disk.
            std::filesystem::create_symlink("/dev/full", tree.configPath("Servers/Ranked.cfg"));
        }
        strings.set("gServerName", "Changed Game");
        test::LogCapture log;
        {
            std::optional<veltrane::test::FileSizeLimit> disk;
            if (!c.onTheFullDevice) {
                // The old file has 42 bytes. The language and server name lines of the new content
                // alone need 20 + 27 = 47, so the save must run into the limit.
                disk.emplace(old.size());
            }
            // The inner scope ends right after the save, so the limit is gone before the checks
            // run.
            settings.save();
        }
        EXPECT_EQ(
            log.count(": Warning: Could not write configuration file \"../Config/Servers/Ranked.cfg\": " +
                      std::string(c.reason) + "."),
            1);
        EXPECT_EQ(log.getLines().size(), 1u);
        if (c.onTheFullDevice) {
            // The failed save must not have put a regular file in place of the link.
            EXPECT_TRUE(std::filesystem::is_symlink(tree.configPath("Servers/Ranked.cfg")));
            std::filesystem::remove(tree.configPath("Servers/Ranked.cfg"));
        } else {
            EXPECT_EQ(tree.readConfig("Servers/Ranked.cfg"), old);
        }
        // Counts what is left in the folder: just the old file, or nothing once the link is
        // removed. A partly written file left beside it would raise the number.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tree.configPath("Servers")),
                                std::filesystem::directory_iterator()),
                  c.onTheFullDevice ? 0 : 1);
    }
}

TEST_F(SettingsTest, MissingFileKeepsTheDefaultsAndIsCreatedOnSave) {
    settings.setFileName("Fresh.cfg");
    test::LogCapture log;
    // The warning is the only effect of loading a missing file; the registered defaults stay and
    // are what the save below writes.
    settings.load();
    EXPECT_EQ(log.count("Could not open configuration file \"../Config/Fresh.cfg\"."), 1);
    EXPECT_EQ(strings.get("gServerName"), "Veltrane Game");
    settings.save();
    EXPECT_EQ(tree.readConfig("Fresh.cfg"),
              "gLanguage = English\ngServerName = Veltrane Game\ngServerPassword = \ngServerPort = 5121\n");
}

}  // namespace
}  // namespace veltrane::shared::core
