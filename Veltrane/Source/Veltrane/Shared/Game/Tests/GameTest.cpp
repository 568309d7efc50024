/*
 * Runs the probe program as a process of its own in an installation tree and checks the shared
 * start-up by what the run leaves behind. A test writes the files its case needs, if any, then
 * calls ProbeTree::run, which waits for the process to end and gathers its exit code, log, console
 * streams and reported values in a ProbeRun. The settings files are looked at after that, because
 * the program saves them at its end. Lines are compared without their time stamps, and often by
 * substring, since a warning has its source location in front.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Support/InstallationTree.h"

namespace veltrane::shared::game {
namespace {

namespace fs = std::filesystem;

// The file name alone, used both to build the tree and to start the probe in it; the macro may
// hold a whole path.
const std::string PROBE = fs::path(GAME_PROBE_PROGRAM).filename().string();
const std::string LOG_FILE = "Logs/VeltraneGameProbe.log";
const std::string SETTINGS_FILE = "Config/VeltraneGameProbe.cfg";
// Compared as a whole line, so it has to change with the version and with the platform the tests
// run on. The name in front is the one GameProbe::init sets.
const std::string BANNER = "Veltrane Game Probe 1.2.2 (Linux-x86_64)";
// Two account passwords that differ, so a result shows its source: HASH stands in the account
// file, OTHER_HASH in the environment.
const std::string HASH = "WtoCOwisro6Oc+68uTOjWQ541ofpjqPVKamnEpDFnHA=";
const std::string OTHER_HASH = "n4bQgYhMfWWaL+qgxVrQFaO/TxsrC4Is0V1sFbDwCgg=";

using Environment = std::map<std::string, std::string>;

// Log lines without their "[hh:mm:ss] " stamps.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        // The stamp takes 11 characters, with brackets at 0 and 9 and a blank at 10: "[12:34:56]
        // Quit." becomes "Quit.". A line of another shape, such as one of the help list, is kept
        // whole.
        bool stamped = line.size() >= 11 && line[0] == '[' && line[9] == ']' && line[10] == ' ';
        lines.push_back(stamped ? line.substr(11) : line);
    }
    return lines;
}

// The source location comes before this text in the log, so it is meant for a substring search,
// not for comparing whole lines.
std::string warning(const std::string& message) { return ": Warning: " + message; }

// A line of the "help" list: the descriptions start after 39 characters.
std::string helpLine(const std::string& option, const std::string& description) {
    // "update" has 6 characters and gets 29 blanks: 4 + 6 + 29 = 39. An option may have at most 35
    // characters, as the subtraction is unsigned.
    return "  --" + option + std::string(35 - option.size(), ' ') + description;
}

// Counts lines, not occurrences: a line that holds the text twice adds one.
long countLines(const std::vector<std::string>& lines, const std::string& text) {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

bool contains(const std::vector<std::string>& lines, const std::string& text) {
    return countLines(lines, text) > 0;
}

// Where the first line holding the text stands; the line count when none does.
std::size_t positionOf(const std::vector<std::string>& lines, const std::string& text) {
    return std::find_if(lines.begin(), lines.end(),
                        [&](const std::string& line) { return line.find(text) != std::string::npos; }) -
           lines.begin();
}

struct ProbeRun {
    // Also -1 when the wait yields no exit code; the tests expect 0 or 1, so that fails them.
    int exitCode = -1;
    std::vector<std::string> log;
    std::vector<std::string> output;
    std::vector<std::string> errors;
    // Both, for failure messages.
    std::string console;
    // Holds only the keys the probe found. Reading a missing key with [] gives an empty string, so
    // absence has to be tested with count.
    std::map<std::string, std::string> values;
};

// The tests build a new tree for each case, so the log and settings files of one run do not reach
// the next.
class ProbeTree : public test::InstallationTree {
public:
    ProbeTree() : InstallationTree({PROBE}) {}

    // Runs the probe to its end; keys name the values it reports after its start-up.
    ProbeRun run(const std::vector<std::string>& arguments, Environment environment = {},
                 const std::string& keys = "", const std::string& logFile = LOG_FILE) const {
        // The map is a copy, so the caller's stays as it was; entries of these two names are
        // replaced.
        environment["VELTRANE_PROBE_KEYS"] = keys;
        environment["VELTRANE_PROBE_VALUES_FILE"] = path("values.cfg");
        // Values left by an earlier run in this tree would otherwise pass for those of a run that
        // ends before it writes any.
        fs::remove(path("values.cfg"));
        auto probe = start(PROBE, arguments, environment);
        ProbeRun result;
        // The log, the streams and the values are read after the process has ended, so they are
        // complete.
        result.exitCode = probe->wait().value_or(-1);
        result.log = linesOf(readFile(logFile));
        result.output = linesOf(probe->getStandardOutput());
        result.errors = linesOf(probe->getStandardError());
        result.console = probe->getStandardOutput() + probe->getStandardError();
        for (const std::string& line : linesOf(readFile("values.cfg"))) {
            // Split at the first " = ", so a value may hold the same characters: "a = b = c" gives
            // the key "a" and the value "b = c". For an empty value the line ends right after the
            // separator.
            std::size_t separator = line.find(" = ");
            result.values[line.substr(0, separator)] = line.substr(separator + 3);
        }
        return result;
    }

    // Writes the whole file back with the lines behind it, which keeps the entries it already had.
    // The lines bring their own line ends.
    void appendFile(const std::string& relative, const std::string& lines) const {
        writeFile(relative, readFile(relative) + lines);
    }
};

// The list goes to the console only: the log file may be that of a program
// running in the same installation.
TEST(GameTest, HelpListsTheVisibleSharedOptionsByNameAndQuits) {
    ProbeTree tree;
    ProbeRun run = tree.run({"--help"});
    EXPECT_EQ(run.exitCode, 0) << run.console;
    EXPECT_FALSE(tree.exists(LOG_FILE));
    std::size_t options = positionOf(run.output, "Options:");
    // The heading and the nine options are the last ten lines, so a further option or any text
    // after the list fails here.
    ASSERT_EQ(options + 10, run.output.size()) << run.console;
    const std::vector<std::string> names = {"account-name",  "account-password", "force-update",
                                            "help",          "log-file",         "no-update",
                                            "settings-file", "update",           "version"};
    // The index ties each name to its place, which checks the alphabetical order too. rfind with
    // position 0 matches only at the start of a line.
    for (std::size_t index = 0; index < names.size(); ++index) {
        const std::string& line = run.output[options + 1 + index];
        EXPECT_EQ(line.rfind("  --" + names[index], 0), 0u) << line;
        // Guards the reads of columns 37 to 39. The longest entry,
        // "account-password=ACCOUNT_PASSWORD", has 33 characters and so ends in column 36, which
        // leaves just the two blanks tested next.
        ASSERT_GT(line.size(), 39u) << line;
        EXPECT_EQ(line.substr(37, 2), "  ") << line;
        EXPECT_NE(line[39], ' ') << line;
    }
    EXPECT_EQ(run.output[options + 6], "  --no-update" + std::string(26, ' ') + "Do not check for updates.");
    EXPECT_EQ(run.output[options + 2],
              "  --account-password=ACCOUNT_PASSWORD  Overrides account password in settings file.");
    // The first three are options that must stay hidden; the last is the line that opens the
    // settings step, which "help" must not reach.
    for (const char* absent : {"development", "apply-update", "generate-update", "Initializing config..."}) {
        EXPECT_FALSE(contains(run.output, absent)) << absent;
    }
}

// "version" wins over "help", a missing "run" quits with a line in the log, and "help" still works
// without "run" where that is required, and then lists it.
TEST(GameTest, EarlyEndsComeBeforeTheSettings) {
    struct Case {
        std::vector<std::string> arguments;
        bool requireRun;
        // Compared with the end of the console output or of the log, whichever the case writes to.
        std::vector<std::string> lastLines;
        bool startsUp;
    };
    const std::vector<std::string> notices = {BANNER, "Copyright (C) Nuvra Studios.", "All rights reserved."};
    const Case cases[] = {
        {{"--version"}, false, notices, false},
        {{"--help", "--version"}, false, notices, false},
        {{}, true, {"All rights reserved.", "No \"--run\" argument given.", "Quit."}, false},
        {{"--help"},
         true,
         {helpLine("run", "Safety flag required for execution."),
          helpLine("settings-file=SETTINGS_FILE",
                   "Use custom settings configuration file (relative path from Config/)."),
          helpLine("update", "Exit after updating."),
          helpLine("version", "Display version information and exit.")},
         false},
        {{"--run"}, true, {"Initializing language...", "Quit."}, true},
    };
    for (const Case& c : cases) {
        ProbeTree tree;
        Environment environment;
        if (c.requireRun) {
            environment["VELTRANE_PROBE_REQUIRE_RUN"] = "1";
        }
        ProbeRun run = tree.run(c.arguments, environment);
        std::string label = ::testing::PrintToString(c.arguments) + (c.requireRun ? " run required" : "");
        EXPECT_EQ(run.exitCode, 0) << label << run.console;
        // Printing the version or the options leaves the log file alone.
        const bool printsOnly = !c.arguments.empty() && c.arguments.front() != "--run";
        EXPECT_EQ(tree.exists(LOG_FILE), !printsOnly) << label;
        const std::vector<std::string>& lines = printsOnly ? run.output : run.log;
        // Keeps end() minus the expected count from reaching before begin().
        ASSERT_GE(lines.size(), c.lastLines.size()) << label << run.console;
        EXPECT_EQ(std::vector<std::string>(lines.end() - c.lastLines.size(), lines.end()), c.lastLines)
            << label;
        EXPECT_EQ(contains(lines, "Initializing config..."), c.startsUp) << label;
        // True for "--help" alone: with "--version" beside it the list must be missing.
        EXPECT_EQ(contains(lines, "Options:"), c.arguments == std::vector<std::string>{"--help"}) << label;
        // A finished run writes the general settings file and the account file, an early end neither.
        auto written = std::distance(fs::directory_iterator(tree.path("Config")), fs::directory_iterator());
        EXPECT_EQ(written, c.startsUp ? 2 : 0) << label;
    }
}

// Neither settings file exists at first, so both are reported missing, the defaults hold, and the
// general file is created from them at the end.
TEST(GameTest, PlainRunGoesThroughEveryStepAndWritesTheGeneralFile) {
    ProbeTree tree;
    ProbeRun run = tree.run({});
    EXPECT_EQ(run.exitCode, 0) << run.console;
    const std::vector<std::string> steps = {
        BANNER,
        "Copyright (C) Nuvra Studios.",
        "All rights reserved.",
        "Initializing config...",
        warning("Could not open configuration file \"../Config/VeltraneGameProbe.cfg\"."),
        warning("Could not open configuration file \"../Config/Account.cfg\"."),
        "Initializing language...",
    };
    // Each step must stand no earlier than the one before it, which checks the order and not just
    // the presence.
    std::size_t previous = 0;
    for (const std::string& step : steps) {
        std::size_t position = positionOf(run.log, step);
        ASSERT_LT(position, run.log.size()) << step << "\n" << run.console;
        EXPECT_GE(position, previous) << step;
        previous = position;
    }
    EXPECT_EQ(run.log.back(), "Quit.");
    // These are the two missing files above; any other warning in a plain start fails the test.
    EXPECT_EQ(countLines(run.log, ": Warning: "), 2) << run.console;
    EXPECT_EQ(tree.readFile(SETTINGS_FILE),
              "gLanguage = English\ngServerName = Veltrane Game\ngServerPassword = \ngServerPort = 5121\n");
}

TEST(GameTest, SettingsFileNamesTheLogAndIsRewrittenWithItsKnownKeysOnly) {
    ProbeTree tree;
    // Too long for gServerName, so the value is refused and the default appears in the rewritten
    // file.
    const std::string longName(33, 'a');
    fs::create_directories(tree.path("Config/Servers"));
    tree.writeFile("Config/Servers/Ranked.cfg",
                   "gServerName = " + longName + "\ngServerPort = \npAccountName = Ann Lee\n");
    ProbeRun run = tree.run({"--settings-file=Servers/Ranked.cfg"}, {}, "", "Logs/Ranked.log");
    EXPECT_EQ(run.exitCode, 0) << run.console;
    EXPECT_EQ(countLines(run.log, warning("gServerName \"" + longName + "\" is invalid.")), 1) << run.console;
    // A key the file does not hold is named alone: its value may be another file's secret.
    EXPECT_EQ(countLines(run.log, warning("\"pAccountName\" is invalid.")), 1);
    EXPECT_FALSE(contains(run.log, "Ann Lee"));
    EXPECT_FALSE(contains(run.log, "gServerPort"));
    EXPECT_FALSE(tree.exists(LOG_FILE));
    EXPECT_FALSE(tree.exists(SETTINGS_FILE));
    EXPECT_EQ(tree.readFile("Config/Servers/Ranked.cfg"),
              "gLanguage = English\ngServerName = Veltrane Game\ngServerPassword = \ngServerPort = \n");
}

// Test.cfg alone would lead to Test.log. That file must not even be created, so the option has to
// be taken into account before the log is opened.
TEST(GameTest, LogFileOptionWinsOverTheSettingsFileInEitherOrder) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--settings-file=Test.cfg", "--log-file=Other.log"},
          std::vector<std::string>{"--log-file=Other.log", "--settings-file=Test.cfg"}}) {
        ProbeTree tree;
        ProbeRun run = tree.run(arguments, {}, "", "Logs/Other.log");
        EXPECT_EQ(run.log.back(), "Quit.") << ::testing::PrintToString(arguments) << run.console;
        EXPECT_FALSE(tree.exists("Logs/Test.log"));
        EXPECT_TRUE(tree.exists("Config/Test.cfg"));
    }
}

// The file gives a name and a password, the environment another password. With only the name on
// the command line the environment's password holds; a password on the command line beats both.
TEST(GameTest, AccountOverridesHoldForTheRunAndStayOutOfFileAndLog) {
    struct Case {
        std::vector<std::string> arguments;
        std::string expectedName;
        std::string expectedHash;
    };
    const Case cases[] = {
        {{"--account-name=Bob"}, "Bob", OTHER_HASH},
        {{"--account-password=FromTheCommandLine"}, "Ann Lee", "FromTheCommandLine"},
    };
    for (const Case& c : cases) {
        ProbeTree tree;
        tree.writeFile("Config/Account.cfg", "pAccountName = Ann Lee\npAccountPassword = " + HASH + "\n");
        // Set wider than the program leaves it, so the owner-only mode expected below must come
        // from the run itself.
        fs::permissions(tree.path("Config/Account.cfg"), fs::perms(0644));
        ProbeRun run = tree.run(c.arguments, {{"VELTRANE_ACCOUNT_PASSWORD", OTHER_HASH}},
                                "pAccountName pAccountPassword");
        std::string label = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(run.exitCode, 0) << label << run.console;
        EXPECT_EQ(run.values["pAccountName"], c.expectedName) << label;
        EXPECT_EQ(run.values["pAccountPassword"], c.expectedHash) << label;
        // The probe saves the account file in finish, so unchanged content means that the file's
        // own values were saved and not the overrides.
        EXPECT_EQ(tree.readFile("Config/Account.cfg"),
                  "pAccountName = Ann Lee\npAccountPassword = " + HASH + "\n")
            << label;
        EXPECT_EQ(fs::status(tree.path("Config/Account.cfg")).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write)
            << label;
        const std::string log = tree.readFile(LOG_FILE);
        for (const std::string& secret :
             {std::string("Bob"), OTHER_HASH, std::string("FromTheCommandLine"), HASH}) {
            EXPECT_EQ(log.find(secret), std::string::npos) << label << ": " << secret;
        }
    }
}

// lProbeFarewell stands only in the English table and must survive under each language. The chosen
// table is read from one place: if the mod data has it, the file in Data is not merged in, so
// lProbeDataOnly stays unknown.
TEST(GameTest, LanguagesAreReadOverEnglishWithTheModDataFirst) {
    struct Case {
        std::string language;
        bool inModData;
        bool inData;
        std::string greeting;
        long missingFileWarnings;
    };
    const Case cases[] = {
        {"Deutsch", true, true, "Hallo", 0},
        {"Deutsch", false, true, "Guten Tag", 0},
        {"Nowhere", false, false, "Hello", 1},
        {"English", false, false, "Hello", 0},
    };
    for (const Case& c : cases) {
        ProbeTree tree;
        tree.appendFile("Data/Languages/English.lng", "lProbeGreeting = Hello\nlProbeFarewell = Goodbye\n");
        tree.writeFile(SETTINGS_FILE, "gLanguage = " + c.language + "\n");
        if (c.inModData) {
            fs::create_directories(tree.path("ModData/Languages"));
            tree.writeFile("ModData/Languages/" + c.language + ".lng", "lProbeGreeting = Hallo\n");
        }
        if (c.inData) {
            tree.writeFile("Data/Languages/" + c.language + ".lng",
                           "lProbeGreeting = Guten Tag\nlProbeDataOnly = Daten\n");
        }
        ProbeRun run = tree.run({}, {}, "lProbeGreeting lProbeFarewell lProbeDataOnly");
        const std::string label = c.language + (c.inModData ? " in mod data" : "");
        EXPECT_EQ(run.exitCode, 0) << label << run.console;
        EXPECT_EQ(run.values["lProbeGreeting"], c.greeting) << label;
        EXPECT_EQ(run.values["lProbeFarewell"], "Goodbye") << label;
        // The probe leaves out keys it cannot find, so count tells a missing key from an empty
        // value.
        EXPECT_EQ(run.values.count("lProbeDataOnly"), c.inData && !c.inModData ? 1u : 0u) << label;
        EXPECT_EQ(countLines(run.log, warning("Could not open configuration file \"../Data/Languages/")),
                  c.missingFileWarnings)
            << label;
        EXPECT_EQ(countLines(run.log, "\"../Data/Languages/Nowhere.lng\"."), c.missingFileWarnings) << label;
    }
}

// A plain file stands where the directory should go, so creating it fails whatever rights the test
// runs with.
TEST(GameTest, UncreatableLogDirectoryIsWarnedAboutAndStartUpGoesOn) {
    ProbeTree tree;
    fs::remove_all(tree.path("Logs"));
    fs::remove_all(tree.path("Config"));
    tree.writeFile("Logs", "a plain file\n");
    ProbeRun run = tree.run({}, {}, "gServerName");
    EXPECT_EQ(run.exitCode, 0) << run.console;
    // Without a log file the console is all there is; warnings go to its error stream.
    std::size_t failure =
        positionOf(run.errors, "void veltrane::shared::game::Game::initCore()" + warning(""));
    // positionOf gives the line count when nothing matches, so this has to hold before the line is
    // indexed.
    ASSERT_LT(failure, run.errors.size()) << run.console;
    EXPECT_NE(run.errors[failure].find("\"../Logs/\""), std::string::npos) << run.errors[failure];
    // The run must not create Config either, although finish still goes through both saves.
    EXPECT_FALSE(fs::exists(tree.path("Config")));
    EXPECT_TRUE(contains(run.output, "Initializing language..."));
    ASSERT_FALSE(run.output.empty());
    EXPECT_EQ(run.output.back(), "Quit.");
    EXPECT_EQ(run.values["gServerName"], "Veltrane Game");
}

// The error comes after Game::init has read the settings. The run never gets to finish, so neither
// settings file appears, and the destructor's "Quit." is missing as well.
TEST(GameTest, FailedStartUpEndsInTheHandlerWithoutSavingSettings) {
    ProbeTree tree;
    ProbeRun run = tree.run({}, {{"VELTRANE_PROBE_FAIL", "1"}});
    EXPECT_EQ(run.exitCode, 1) << run.console;
    EXPECT_TRUE(contains(run.log, ": Error: Probe start-up failed.")) << run.console;
    EXPECT_FALSE(contains(run.log, "Quit."));
    // Stamps aside, the error log must hold every line of the normal log, not just the error.
    EXPECT_EQ(linesOf(tree.readFile("Logs/VeltraneGameProbe.error.log")), run.log);
    EXPECT_FALSE(tree.exists(SETTINGS_FILE));
    EXPECT_FALSE(tree.exists("Config/Account.cfg"));
}

}  // namespace
}  // namespace veltrane::shared::game
