/*
 * Runs the built server program as a child process and checks its exit code and what it prints.
 * Log lines carry a time stamp that changes from run to run, so logLines strips it before the
 * comparison.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "Support/BuildPaths.h"
#include "Support/ChildProcess.h"

namespace veltrane::server::game {
namespace {

// The lines of a program's console output without their "[hh:mm:ss] " stamps.
std::vector<std::string> logLines(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream stream(output);
    std::string line;
    while (std::getline(stream, line)) {
        // The length test comes first so that the indexes exist. In "[12:34:56] Options:" the
        // brackets stand at 0 and 9 and the space at 10, so the text starts at 11.
        bool stamped = line.size() >= 11 && line[0] == '[' && line[9] == ']' && line[10] == ' ';
        lines.push_back(stamped ? line.substr(11) : line);
    }
    return lines;
}

TEST(ServerProgramTest, HelpListsTheOptionsAndExits) {
    test::ChildProcess server(test::programPath("VeltraneServer"), {"--help"});
    ASSERT_EQ(server.wait(), 0);
    std::vector<std::string> lines = logLines(server.getStandardOutput());
    // Stops the test here if there are fewer than two lines, as end() - 2 would then lie before
    // the start.
    ASSERT_GE(lines.size(), 2u) << server.getStandardOutput();
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
              (std::vector<std::string>{"Options:", "  --help  Display help and exit."}));
}

TEST(ServerProgramTest, WarnsAboutAnUnknownOptionAndEnds) {
    test::ChildProcess server(test::programPath("VeltraneServer"), {"--nope"});
    ASSERT_EQ(server.wait(), 0);
    EXPECT_NE(server.getStandardError().find(
                  "void nuvra::system::ArgumentManager::set(): Warning: Unknown option \"nope\".\n"),
              std::string::npos)
        << server.getStandardError();
    // The warning goes to standard error alone.
    EXPECT_EQ(server.getStandardOutput(), "");
}

}  // namespace
}  // namespace veltrane::server::game
