/*
 * Exercises the shared string table: loading it from files with or without a validator, writing it
 * back, and converting typed values to and from text. The table is a singleton, so the fixture
 * destroys all singletons before and after a test and the table starts empty. Files live in a
 * temporary directory, and a captured log shows which problems were reported. A validator decides
 * both which keys a file may set and which keys are written; with a null one, files can set keys
 * that have no rule.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Nuvra/Core/Exception.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Core/StringUtilities.h"
#include "Nuvra/Core/Tests/CapturedLog.h"
#include "Nuvra/Core/Validator.h"
#include "Support/FileSizeLimit.h"
#include "Support/TemporaryDirectory.h"

namespace {

using namespace nuvra::core;
using nuvra::core::test::CapturedLog;
using veltrane::test::TemporaryDirectory;

class StringManagerTest : public ::testing::Test {
protected:
    void SetUp() override { SingletonManager::getInstance().destroyAll(); }
    void TearDown() override { SingletonManager::getInstance().destroyAll(); }

    static StringManager& table() { return Singleton<StringManager>::getInstance(); }

    // The entries a call logged, each reduced to its function's name and the message.
    static std::vector<std::string> warnings(const CapturedLog& log, const std::string& function) {
        std::vector<std::string> result;
        for (const std::string& entry : log.getEntries()) {
            EXPECT_NE(entry.find("nuvra::core::StringManager::" + function + "("), std::string::npos)
                << entry;
            const std::string level = ": Warning: ";
            const auto found = entry.find(level);
            // An entry without the warning level is kept whole, so an error would show up in the
            // comparison instead of passing as a warning.
            result.push_back(found == std::string::npos ? entry : entry.substr(found + level.size()));
        }
        return result;
    }

    TemporaryDirectory directory;
};

TEST_F(StringManagerTest, SetFromFileTakesOnlyWhatTheValidatorAdmits) {
    Validator validator;
    validator.setRule("gLimit", boost::regex("[\\d]+"));
    // A default regex sets no restriction here: gName accepts even an empty text below.
    validator.setRule("gName", boost::regex());
    table().set("gLimit", "3");
    table().set("gName", "default");
    // 12x breaks the digit rule. Cutting the comment from the second line leaves "7 " with its
    // space, which breaks it too. stray has no separator, and pAccountPassword has no rule, so its
    // value stays out of the log. The last line sets gName to an empty text.
    directory.writeFile("Settings.cfg",
                        "gLimit = 12x\ngLimit = 7 // seven\nstray\npAccountPassword = SECRET=\ngName = \n");
    {
        CapturedLog log;
        table().setFromFile(directory / "Settings.cfg", &validator);
        EXPECT_EQ(warnings(log, "setFromFile"), (std::vector<std::string>{
                                                    "gLimit \"12x\" is invalid.",
                                                    "gLimit \"7 \" is invalid.",
                                                    "\"stray\" is invalid.",
                                                    // A key of another file: its value may be a secret.
                                                    "\"pAccountPassword\" is invalid.",
                                                }));
    }
    EXPECT_EQ(table().get("gLimit"), "3");
    EXPECT_EQ(table().get("gName"), "");
    EXPECT_EQ(table().find("stray"), nullptr);

    // The section line neither ends the reading nor separates keys: the later gLimit replaces 8
    // with 9.
    directory.writeFile("Later.cfg", "gLimit = 8\n[Section]\ngLimit = 9\n");
    table().setFromFile(directory / "Later.cfg", &validator);
    EXPECT_EQ(table().getUnsignedInt("gLimit"), 9u);
}

TEST_F(StringManagerTest, LanguageFilesReplaceKeyByKey) {
    directory.writeFile("English.lng", "lTitle = Veltrane\nlQuit = Quit\nlText = a = b\n");
    // The carriage returns must not stay in the values. lTitle is absent here, so its English text
    // remains.
    directory.writeFile("Deutsch.lng", "lQuit = Beenden\r\nlOnly = Nur hier\r\n");
    table().setFromFile(directory / "English.lng", nullptr);
    table().setFromFile(directory / "Deutsch.lng", nullptr);
    EXPECT_EQ(table().get("lTitle"), "Veltrane");
    EXPECT_EQ(table().get("lQuit"), "Beenden");
    EXPECT_EQ(table().get("lOnly"), "Nur hier");
    // The value ends at the next separator, so of "a = b" just the a is kept.
    EXPECT_EQ(table().get("lText"), "a");
}

TEST_F(StringManagerTest, MissingFileIsWarnedAboutAndChangesNothing) {
    table().set("gKept", "yes");
    const std::string name = directory / "Missing.cfg";
    CapturedLog log;
    table().setFromFile(name, nullptr);
    EXPECT_EQ(warnings(log, "setFromFile"),
              std::vector<std::string>{"Could not open configuration file \"" + name + "\"."});
    EXPECT_EQ(table().get("gKept"), "yes");
}

TEST_F(StringManagerTest, SetToFileWritesTheValidatorsKeysSorted) {
    Validator validator;
    validator.setRule("pName", boost::regex("[A-Za-z]+"));
    validator.setRule("gLanguage", boost::regex());
    validator.setRule("aVolume", RealPattern);
    // lTitle has no rule and must not reach the file.
    table().set("lTitle", "Veltrane");
    table().set("aVolume", 0.8f);
    table().set("gLanguage", "English");
    table().set("pName", "Ann");
    table().setToFile(directory / "Veltrane.cfg", validator);
    // Nine significant digits are enough to recover the same float, which is why 0.8f is written
    // as 0.800000012. The keys come out sorted, whatever order they were set in.
    EXPECT_EQ(directory.readFile("Veltrane.cfg"),
              "aVolume = 0.800000012\ngLanguage = English\npName = Ann\n");

    // What was written reads back unchanged and without warnings.
    table().set("aVolume", 0.5f);
    CapturedLog log;
    table().setFromFile(directory / "Veltrane.cfg", &validator);
    EXPECT_TRUE(log.getEntries().empty());
    EXPECT_EQ(table().get("aVolume"), "0.800000012");
}

TEST_F(StringManagerTest, SetToFileStopsAtARuleWithoutText) {
    Validator validator;
    validator.setRule("aFirst", boost::regex());
    validator.setRule("bMissing", boost::regex());
    validator.setRule("cLast", boost::regex());
    // bMissing gets no text. aFirst sorts before it, so a writer that streamed straight into the
    // file would already have replaced "aFirst = 0" when the exception comes.
    table().set("aFirst", "1");
    table().set("cLast", "3");
    directory.writeFile("Partial.cfg", "aFirst = 0\ncLast = 0\n");
    {
        CapturedLog log;
        try {
            table().setToFile(directory / "Partial.cfg", validator);
            FAIL() << "no exception for a rule without text";
        } catch (const Exception& failure) {
            EXPECT_TRUE(failure.isLogged());
        }
        const std::vector<std::string> entries = log.getEntries();
        // Leaves the test if the log is empty, because front() needs an entry.
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_NE(entries.front().find(": Error: \"bMissing\" does not exist."), std::string::npos);
    }
    // Nothing of the file is half written.
    EXPECT_EQ(directory.readFile("Partial.cfg"), "aFirst = 0\ncLast = 0\n");
}

TEST_F(StringManagerTest, SetToFileOnAFullDiskWarnsAndKeepsTheOldFile) {
    Validator validator;
    validator.setRule("gServerName", boost::regex());
    // With key, separator and line end the text is 215 bytes, well above the limit of 64 set
    // below.
    table().set("gServerName", std::string(200, 'n'));
    directory.writeFile("VeltraneServer.cfg", "gServerName = Veltrane Game\n");
    CapturedLog log;
    {
        veltrane::test::FileSizeLimit disk(64);
        table().setToFile(directory / "VeltraneServer.cfg", validator);
    }
    EXPECT_EQ(warnings(log, "setToFile"),
              std::vector<std::string>{"Could not write configuration file \"" +
                                       (directory / "VeltraneServer.cfg") +
                                       "\": File too large. It keeps its old settings."});
    EXPECT_EQ(directory.readFile("VeltraneServer.cfg"), "gServerName = Veltrane Game\n");
}

TEST_F(StringManagerTest, SetToFileOnADirectoryIsWarnedAbout) {
    Validator validator;
    validator.setRule("aKey", boost::regex());
    table().set("aKey", "1");
    CapturedLog log;
    // A directory cannot be opened for writing, which gives the message about opening, not the one
    // about a failed write.
    table().setToFile(directory.getPath(), validator);
    EXPECT_EQ(warnings(log, "setToFile"),
              std::vector<std::string>{"Could not open configuration file \"" + directory.getPath() + "\"."});
}

TEST_F(StringManagerTest, TypedValuesGoThroughTheTextConversion) {
    table().set("kTrue", true);
    table().set("kFalse", false);
    table().set("kInt", -5);
    table().set("kUnsigned", 5121u);
    table().set("kFloat", 0.8f);
    EXPECT_EQ(table().get("kTrue"), "1");
    EXPECT_EQ(table().get("kFalse"), "0");
    EXPECT_EQ(table().get("kInt"), "-5");
    EXPECT_EQ(table().get("kUnsigned"), "5121");
    EXPECT_EQ(table().get("kFloat"), "0.800000012");
    EXPECT_TRUE(table().getBool("kTrue"));
    EXPECT_FALSE(table().getBool("kFalse"));
    EXPECT_EQ(table().getInt("kInt"), -5);
    EXPECT_EQ(table().getUnsignedInt("kUnsigned"), 5121u);
    EXPECT_FLOAT_EQ(table().getFloat("kFloat"), 0.8f);

    table().set("kText", "abc");
    try {
        // Text is converted on reading, so a wrong type shows up here and not in set(). This
        // exception is not logged yet, unlike the one from setToFile.
        table().getInt("kText");
        FAIL() << "no exception for a text that is no number";
    } catch (const Exception& failure) {
        EXPECT_FALSE(failure.isLogged());
        EXPECT_NE(std::string(failure.what()).find("Casting of \"abc\" failed."), std::string::npos);
    }
    EXPECT_THROW(table().getBool("kText"), Exception);
    // A missing key must throw as well and not pass for false.
    EXPECT_THROW(table().getBool("kMissing"), Exception);
    EXPECT_EQ(table().get("kText"), "abc");
}

TEST_F(StringManagerTest, ReferenceFromGetReadsTheNewText) {
    table().set("k", "old");
    // The reference is held across set(), so an existing entry must have its text assigned in
    // place. Replacing the entry would leave holders of the reference with a dead string.
    const std::string& text = table().get("k");
    table().set("k", "new");
    EXPECT_EQ(text, "new");
    table().set("k", 7);
    EXPECT_EQ(text, "7");
}

}  // namespace
