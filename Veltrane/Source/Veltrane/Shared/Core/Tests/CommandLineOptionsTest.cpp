/*
 * Checks which options the programs register, what parsing accepts and what the help list shows.
 * Options have to be registered before parse runs, because it evaluates the command line at once.
 * The argument manager is a singleton, so TearDown destroys it and the next test starts without
 * the options of this one.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/System/ArgumentManager.h"
#include "Veltrane/Shared/Core/CommandLineOptions.h"
#include "Veltrane/Shared/Core/Tests/LogCapture.h"

namespace veltrane::shared::core {
namespace {

class CommandLineOptionsTest : public ::testing::Test {
protected:
    void TearDown() override { nuvra::core::SingletonManager::getInstance().destroyAll(); }

    void parse(std::vector<std::string> arguments) {
        // The program's name takes the first place, as in a real argv.
        arguments.insert(arguments.begin(), "Veltrane");
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            // Points into the strings of the by-value parameter, so the vector must not grow or
            // shrink from here on.
            argv.push_back(argument.data());
        }
        manager.setArguments(static_cast<int>(argv.size()), argv.data());
        // Evaluated while the pointers are valid; the strings behind them go when parse returns.
        manager.set();
    }

    // Splits the printed list at its line breaks; the heading is entry 0 and the first option
    // entry 1.
    std::vector<std::string> listedLines() const {
        std::stringstream list;
        manager.printOptions(list);
        std::vector<std::string> lines;
        for (std::string line; std::getline(list, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    nuvra::system::ArgumentManager& manager =
        nuvra::core::Singleton<nuvra::system::ArgumentManager>::getInstance();
};

// Twelve options are passed but nine are listed: apply-update, development and generate-update
// work without appearing in the help. The longest entry, "--account-password=ACCOUNT_PASSWORD",
// has 35 characters; with two blanks before and two after it, every description starts after 39
// characters.
TEST_F(CommandLineOptionsTest, EveryOptionIsAcceptedAndHelpListsTheVisibleOnesByName) {
    // The only registration in this test, so it has to bring the seven common options along with
    // the five for updates.
    registerUpdaterArguments();
    test::LogCapture log;
    parse({"--account-name=Ann Lee", "--account-password=hash", "--development", "--help",
           "--log-file=Other.log", "--settings-file=Servers/Ranked.cfg", "--version", "--apply-update",
           "--force-update", "--generate-update=Linux-x86_64", "--no-update", "--update"});
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.getLines().empty()) << log.getLines().front();
    for (const char* name :
         {"account-name", "account-password", "development", "help", "log-file", "settings-file", "version",
          "apply-update", "force-update", "generate-update", "no-update", "update"}) {
        EXPECT_TRUE(manager.isSet(name)) << name;
    }
    EXPECT_EQ(manager.getValue("generate-update"), "Linux-x86_64");
    EXPECT_EQ(manager.getValue("account-name"), "Ann Lee");

    // Descriptions start in one column, two blanks after the longest option.
    EXPECT_EQ(
        listedLines(),
        (std::vector<std::string>{
            "Options:",
            "  --account-name=ACCOUNT_NAME          Overrides account name in settings file.",
            "  --account-password=ACCOUNT_PASSWORD  Overrides account password in settings file.",
            "  --force-update                       Update even if executables are still being used.",
            "  --help                               Display help and exit.",
            "  --log-file=LOG_FILE                  Write to custom log file (relative path from Logs/).",
            "  --no-update                          Do not check for updates.",
            "  --settings-file=SETTINGS_FILE        Use custom settings configuration file (relative path "
            "from Config/).",
            "  --update                             Exit after updating.",
            "  --version                            Display version information and exit.",
        }));
}

TEST_F(CommandLineOptionsTest, CommonOptionsLeaveTheUpdaterOnesOut) {
    registerCommonArguments();
    test::LogCapture log;
    // "--no-update" is an updater option and so unknown here: it is reported once and not set,
    // while the known option beside it still counts.
    parse({"--development", "--no-update"});
    EXPECT_TRUE(manager.isSet("development"));
    EXPECT_FALSE(manager.isSet("no-update"));
    EXPECT_EQ(log.count("Unknown option \"no-update\"."), 1);
    std::vector<std::string> lines = listedLines();
    // The heading and six options: the seven common ones without the hidden development.
    ASSERT_EQ(lines.size(), 7u);
    // Compares just the beginnings, 29 and 11 characters, so the column of the descriptions does
    // not matter here.
    EXPECT_EQ(lines[1].substr(0, 29), "  --account-name=ACCOUNT_NAME");
    EXPECT_EQ(lines[6].substr(0, 11), "  --version");
}

}  // namespace
}  // namespace veltrane::shared::core
