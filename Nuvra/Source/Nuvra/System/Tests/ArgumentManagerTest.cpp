/*
 * Checks how an ArgumentManager turns a program's arguments into option values, which warnings it
 * logs and how it lists its options. The tests hand arguments over through setArguments, which
 * leaves them unparsed; set() then matches them against the options added before. The fixture's
 * manager starts out knowing alpha and beta, and a CapturedLog created ahead of the parse collects
 * the warnings to compare.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "Nuvra/Core/Tests/CapturedLog.h"
#include "Nuvra/System/ArgumentManager.h"

namespace nuvra::system {
namespace {

using core::test::CapturedLog;

// Expected entries begin with the full signature of set() and the level, so changing that
// signature breaks the comparison.
const std::string SET_FUNCTION = "void nuvra::system::ArgumentManager::set(): Warning: ";

// Hands the arguments to the manager as the frame does, after a program path.
void setArguments(ArgumentManager& manager, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "./VeltraneServer");
    // The pointers lead into the strings of arguments, so they are collected after the insert,
    // which may move those strings, and hold only until this function returns.
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    // As for main, argv ends with a null pointer that the count leaves out.
    argv.push_back(nullptr);
    manager.setArguments(static_cast<int>(arguments.size()), argv.data());
}

class ArgumentManagerTest : public ::testing::Test {
protected:
    ArgumentManagerTest() {
        manager.addOption("alpha", "A", "First option.", false);
        manager.addOption("beta", "", "Second option.", false);
    }

    void parse(const std::vector<std::string>& arguments) {
        setArguments(manager, arguments);
        manager.set();
    }

    ArgumentManager manager;
};

TEST_F(ArgumentManagerTest, WarnsAboutEachMalformedOrUnknownArgumentAndGoesOn) {
    // "--" alone is malformed, but "--=5" parses as an option with an empty name and is therefore
    // unknown instead. "--Alpha=1" shows that names are case-sensitive.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"-v", "Invalid argument \"-v\"."},
        {"--", "Invalid argument \"--\"."},
        {"gamma", "Invalid argument \"gamma\"."},
        {"-", "Invalid argument \"-\"."},
        {"", "Invalid argument \"\"."},
        {"-x-y", "Invalid argument \"-x-y\"."},
        {"--Alpha=1", "Unknown option \"Alpha\"."},
        {"--=5", "Unknown option \"\"."},
        {"--gamma", "Unknown option \"gamma\"."},
    };
    std::vector<std::string> arguments;
    std::vector<std::string> warnings;
    for (const auto& [argument, message] : cases) {
        arguments.push_back(argument);
        warnings.push_back(SET_FUNCTION + message);
    }
    // A good option after all the bad ones proves that parsing reaches the end.
    arguments.push_back("--alpha=parsed");

    CapturedLog log;
    ::testing::internal::CaptureStderr();
    parse(arguments);
    const std::string standardError = ::testing::internal::GetCapturedStderr();

    // One warning for each bad argument, in the order given, and none for alpha.
    EXPECT_EQ(log.getEntries(), warnings);
    for (const auto& [argument, message] : cases) {
        EXPECT_NE(standardError.find(SET_FUNCTION + message + "\n"), std::string::npos) << message;
    }
    EXPECT_EQ(manager.getValue("alpha"), "parsed");
    EXPECT_FALSE(manager.isSet("Alpha"));
    EXPECT_FALSE(manager.isSet(""));

    // The same arguments, found without a warning by a program that refuses them.
    arguments.pop_back();
    CapturedLog quiet;
    // With --alpha=parsed dropped, the result must be the nine bad arguments in their order,
    // malformed ones included.
    EXPECT_EQ(manager.findUnknownArguments(), arguments);
    EXPECT_TRUE(quiet.getEntries().empty());
}

TEST_F(ArgumentManagerTest, StoresTheValueAfterTheFirstEqualsSignAndTheLastOccurrence) {
    struct ValueCase {
        std::vector<std::string> arguments;
        std::string name;
        bool isSet;
        std::string value;
    };
    // Since getValue gives an empty string both for an option without a value and for one never
    // given, isSet has to tell them apart. A later --alpha without a value replaces the earlier 1
    // with an empty string.
    const std::vector<ValueCase> cases = {
        {{"--alpha=x=y"}, "alpha", true, "x=y"},
        {{"--alpha=1", "--alpha=2"}, "alpha", true, "2"},
        {{"--alpha=1", "--alpha"}, "alpha", true, ""},
        {{"--beta"}, "beta", true, ""},
        {{"--beta="}, "beta", true, ""},
        {{"--beta"}, "alpha", false, ""},
        {{}, "beta", false, ""},
    };
    for (const ValueCase& valueCase : cases) {
        // Values survive from one parse to the next, so with a shared manager alpha would still be
        // set in the case that passes only --beta.
        ArgumentManager fresh;
        fresh.addOption("alpha", "A", "First option.", false);
        fresh.addOption("beta", "", "Second option.", false);
        CapturedLog log;
        setArguments(fresh, valueCase.arguments);
        fresh.set();
        SCOPED_TRACE(::testing::PrintToString(valueCase.arguments) + " " + valueCase.name);
        EXPECT_EQ(fresh.isSet(valueCase.name), valueCase.isSet);
        EXPECT_EQ(fresh.getValue(valueCase.name), valueCase.value);
        EXPECT_TRUE(log.getEntries().empty());
    }
}

TEST_F(ArgumentManagerTest, KeepsTheRawArgumentsWithoutParsingThem) {
    CapturedLog log;
    setArguments(manager, {});
    // The program path that setArguments puts in front is not among the reported arguments.
    EXPECT_TRUE(manager.getArguments().empty());
    manager.set();
    EXPECT_TRUE(log.getEntries().empty());

    setArguments(manager, {"--alpha=1", "plain", "--beta"});
    EXPECT_EQ(manager.getArguments(), (std::vector<std::string>{"--alpha=1", "plain", "--beta"}));
    EXPECT_FALSE(manager.isSet("alpha"));

    manager.set();
    // The second hand-over replaces the raw arguments, while alpha keeps its 1 from the first
    // parse.
    setArguments(manager, {"--beta"});
    EXPECT_EQ(manager.getArguments(), std::vector<std::string>{"--beta"});
    manager.set();
    EXPECT_EQ(manager.getValue("alpha"), "1") << "parsing adds to the values already given";
}

TEST_F(ArgumentManagerTest, HiddenOptionsAreParsedSilently) {
    manager.addOption("development", "", "Development mode.", true);
    CapturedLog log;
    parse({"--development"});
    EXPECT_TRUE(manager.isSet("development"));
    EXPECT_TRUE(log.getEntries().empty());
}

std::string listed(const ArgumentManager& manager) {
    std::ostringstream out;
    manager.printOptions(out);
    return out.str();
}

TEST(ArgumentManagerListTest, ListsVisibleOptionsByNameWithDescriptionsInOneColumn) {
    ArgumentManager manager;
    manager.addOption("zeta", "", "Hidden.", true);
    manager.addOption("alpha", "NAME", "First.", false);
    manager.addOption("b", "", "Second.", false);
    // The widest visible entry sets the column: --alpha=NAME has 12 characters and --b has 3, so
    // --b gets 9 blanks of padding besides the 2 that separate the columns.
    EXPECT_EQ(listed(manager), "Options:\n  --alpha=NAME  First.\n  --b           Second.\n");

    // Adding a known name again replaces its entry instead of listing it twice.
    manager.addOption("b", "", "Other.", false);
    EXPECT_EQ(listed(manager), "Options:\n  --alpha=NAME  First.\n  --b           Other.\n");

    manager.addOption("alpha", "NAME", "First.", true);
    // Once alpha is hidden it no longer counts for the width, so the column moves left to fit --b.
    EXPECT_EQ(listed(manager), "Options:\n  --b  Other.\n");
}

TEST(ArgumentManagerListTest, ListsOnlyTheHeadingWithoutVisibleOptions) {
    ArgumentManager manager;
    EXPECT_EQ(listed(manager), "Options:\n");
    manager.addOption("development", "", "Development mode.", true);
    EXPECT_EQ(listed(manager), "Options:\n");
}

}  // namespace
}  // namespace nuvra::system
