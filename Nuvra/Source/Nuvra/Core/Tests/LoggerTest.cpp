#include "Nuvra/Core/Logger.h"

#include "Nuvra/Core/Exception.h"
#include "Support/TemporaryDirectory.h"
#include "Support/TextLines.h"

#include <gtest/gtest.h>

#include <cctype>
#include <thread>
#include <vector>

namespace {

using nuvra::core::Exception;
using nuvra::core::Logger;
using nuvra::core::Singleton;
using nuvra::core::SingletonManager;
using veltrane::test::linesOf;
using veltrane::test::readWholeFile;
using veltrane::test::TemporaryDirectory;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// "[hh:mm:ss] " at the start of a line.
bool hasTimestamp(const std::string& line) {
    if (line.size() < 11 || line[0] != '[' || line[3] != ':' || line[6] != ':' || line.compare(9, 2, "] ") != 0) {
        return false;
    }
    for (std::size_t digit : {1, 2, 4, 5, 7, 8}) {
        if (!std::isdigit(static_cast<unsigned char>(line[digit]))) {
            return false;
        }
    }
    return true;
}

// Strips the time stamp after checking its form.
std::string unstamped(const std::string& line) {
    EXPECT_TRUE(hasTimestamp(line)) << line;
    return line.substr(11);
}

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SingletonManager::getInstance().destroyAll();
        logger().setLogFile(directory / "test.log", std::ios::out);
    }
    void TearDown() override { SingletonManager::getInstance().destroyAll(); }

    static Logger& logger() { return Singleton<Logger>::getInstance(); }
    std::string logText() const { return readWholeFile(directory / "test.log"); }

    TemporaryDirectory directory;
};

TEST_F(LoggerTest, PlainLineGoesToFileAndStandardOutput) {
    CaptureStdout();
    CaptureStderr();
    logger().log("Ready.");
    std::string output = GetCapturedStdout();
    EXPECT_EQ(GetCapturedStderr(), "");
    ASSERT_EQ(output.size(), 18u);
    EXPECT_EQ(unstamped(output), "Ready.\n");
    EXPECT_EQ(logText(), output);
}

TEST_F(LoggerTest, LevelLinesCarryLeafNameLineAndFunction) {
    CaptureStdout();
    CaptureStderr();
    logger().warning("src/ui/Widget.cpp", 12, "int f(int)", "Odd.");
    logger().debug("a/b/Debugged.cpp", 3, "void g()", "Note.");
    std::string errors = GetCapturedStderr();
    std::string output = GetCapturedStdout();
    EXPECT_EQ(unstamped(errors), "Widget.cpp(12): int f(int): Warning: Odd.\n");
    EXPECT_EQ(unstamped(output), "Debugged.cpp(3): void g(): Debug: Note.\n");
    EXPECT_EQ(linesOf(logText()).size(), 2u);
}

TEST_F(LoggerTest, ErrorWritesThenThrowsTheLoggedLine) {
    CaptureStderr();
    try {
        logger().error("x/Thing.cpp", 5, "void h()", "Broken.");
        FAIL();
    } catch (const Exception& failure) {
        std::string written = GetCapturedStderr();
        EXPECT_TRUE(failure.isLogged());
        EXPECT_EQ(std::string(failure.what()) + "\n", written);
        EXPECT_EQ(unstamped(written), "Thing.cpp(5): void h(): Error: Broken.\n");
    }
}

TEST_F(LoggerTest, AUserErrorIsAPlainLineOnTheConsoleAndAnErrorLineInTheLog) {
    CaptureStdout();
    CaptureStderr();
    try {
        logger().userError("x/Options.cpp", 7, "void check()", "Invalid value \"abc\" for --port.");
        FAIL();
    } catch (const Exception& failure) {
        EXPECT_EQ(GetCapturedStderr(), "Invalid value \"abc\" for --port.\n");
        EXPECT_EQ(GetCapturedStdout(), "");
        EXPECT_TRUE(failure.isLogged());
        EXPECT_EQ(std::string(failure.what()) + "\n", logText());
        EXPECT_EQ(unstamped(logText()),
                  "Options.cpp(7): void check(): Error: Invalid value \"abc\" for --port.\n");
    }
}

TEST_F(LoggerTest, MacroSuppliesTheCallersFunction) {
    CaptureStderr();
    NUVRA_WARNING("From the macro.");
    std::string written = GetCapturedStderr();
    EXPECT_NE(written.find("LoggerTest.cpp("), std::string::npos) << written;
    EXPECT_NE(written.find("TestBody(): Warning: From the macro."), std::string::npos) << written;
}

TEST_F(LoggerTest, MessageWithLineFeedIsWrittenUnchanged) {
    CaptureStdout();
    logger().log("one\ntwo");
    GetCapturedStdout();
    EXPECT_EQ(unstamped(logText()), "one\ntwo\n");
}

TEST_F(LoggerTest, UnopenableLogFileKeepsTheOldOne) {
    CaptureStderr();
    logger().setLogFile(directory / "missing-dir/x.log", std::ios::out);
    GetCapturedStderr();
    EXPECT_EQ(logger().getLogFile(), directory / "test.log");
    EXPECT_NE(logText().find("Could not create log file \"" + (directory / "missing-dir/x.log") +
                             "\". Using old log file."),
              std::string::npos);
}

TEST_F(LoggerTest, EmptyLogFileNameStillReachesListAndConsole) {
    std::list<std::string> lines;
    logger().setOutputList(&lines);
    logger().setLogFile("", std::ios::out);
    EXPECT_EQ(logger().getLogFile(), "");
    CaptureStdout();
    logger().log("Still here.");
    EXPECT_NE(GetCapturedStdout().find("Still here."), std::string::npos);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(unstamped(lines.front()), "Still here.");
    logger().setOutputList(nullptr);
}

TEST_F(LoggerTest, ErrorLogIsAByteIdenticalCopy) {
    std::string errorLog = directory / "test.error.log";
    veltrane::test::writeWholeFile(errorLog, "stale");
    logger().setErrorLogFile(errorLog);
    CaptureStdout();
    logger().log("First.");
    GetCapturedStdout();
    logger().createErrorLog();
    EXPECT_EQ(readWholeFile(errorLog), logText());
}

TEST_F(LoggerTest, ErrorLogWithoutLogFileWarnsOnceAndWithoutPathTouchesNothing) {
    std::string errorLog = directory / "none.error.log";
    logger().createErrorLog();
    EXPECT_FALSE(directory.exists("none.error.log"));
    std::list<std::string> lines;
    logger().setOutputList(&lines);
    logger().setLogFile("", std::ios::out);
    logger().setErrorLogFile(errorLog);
    CaptureStderr();
    EXPECT_NO_THROW(logger().createErrorLog());
    GetCapturedStderr();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines.front().find(": Warning: "), std::string::npos);
    logger().setOutputList(nullptr);
}

TEST_F(LoggerTest, ConcurrentWritersProduceWholeLinesInOneOrder) {
    std::list<std::string> lines;
    logger().setOutputList(&lines);
    logger().setPrintLog(false);
    std::vector<std::thread> writers;
    for (int writer = 0; writer < 8; ++writer) {
        writers.emplace_back([writer] {
            for (int line = 0; line < 2000; ++line) {
                Singleton<Logger>::getInstance().log("writer " + std::to_string(writer) + " line " +
                                                     std::to_string(line));
            }
        });
    }
    for (std::thread& thread : writers) {
        thread.join();
    }
    logger().setOutputList(nullptr);
    logger().log("after");
    std::vector<std::string> fileLines = linesOf(logText());
    ASSERT_EQ(fileLines.size(), 16001u);
    ASSERT_EQ(lines.size(), 16000u);
    auto listed = lines.begin();
    for (std::size_t index = 0; index < 16000; ++index, ++listed) {
        ASSERT_TRUE(hasTimestamp(fileLines[index]) && fileLines[index].compare(11, 7, "writer ") == 0)
            << fileLines[index];
        ASSERT_EQ(*listed, fileLines[index]);
    }
}

}  // namespace
