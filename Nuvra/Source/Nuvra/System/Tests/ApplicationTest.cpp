#include <gtest/gtest.h>

#include "Nuvra/System/Application.h"
#include "Support/ChildProcess.h"

namespace nuvra::system {
namespace {

struct Ending {
    std::vector<std::string> arguments;
    int status;
    // What the program prints after run's first line.
    std::string output;
};

std::string runLine(std::size_t argumentCount) {
    return "run: " + std::to_string(argumentCount) + " arguments, path " APPLICATION_TEST_PROGRAM "\n";
}

TEST(ApplicationTest, EndsTheProgramInEachOfItsWays) {
    const std::vector<Ending> endings = {
        // run returns: the program object goes first, then the singletons, last registered first.
        {{}, 0, "after execute\n~TestProgram\n~SecondProbe\n~FirstProbe\n"},
        // quit: the singletons go, the program object stays.
        {{"quit", "--ignored", "plain"}, 0, "~SecondProbe\n~FirstProbe\n"},
        // A std::exception reaches the handler once and ends the process; nothing is destroyed.
        {{"runtime-error"}, 1, "handle: run failed\n"},
        // Anything else leaves execute untouched.
        {{"int"}, 3, "~TestProgram\n~SecondProbe\n~FirstProbe\nmain caught 42\n"},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.arguments.empty() ? "no arguments" : ending.arguments.front());
        veltrane::test::ChildProcess program(APPLICATION_TEST_PROGRAM, ending.arguments);
        EXPECT_EQ(program.wait(), ending.status);
        EXPECT_EQ(program.getStandardOutput(), runLine(ending.arguments.size()) + ending.output);
    }
}

TEST(ApplicationTest, LogsAnExceptionFromRunOnceOnStandardError) {
    veltrane::test::ChildProcess program(APPLICATION_TEST_PROGRAM, {"runtime-error"});
    ASSERT_EQ(program.wait(), 1);
    const std::string error = program.getStandardError();
    const std::string entry =
        "Exception thrown: Dynamic exception type: std::runtime_error\nstd::exception::what: run failed\n";
    std::size_t found = error.find(entry);
    ASSERT_NE(found, std::string::npos) << error;
    EXPECT_EQ(error.find("Exception thrown: ", found + 1), std::string::npos);
}

}  // namespace
}  // namespace nuvra::system
