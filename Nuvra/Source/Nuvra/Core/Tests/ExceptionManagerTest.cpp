#include "Nuvra/Core/ExceptionManager.h"

#include "Nuvra/Core/Exception.h"
#include "Nuvra/Core/Logger.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using nuvra::core::Exception;
using nuvra::core::ExceptionHandler;
using nuvra::core::ExceptionManager;
using nuvra::core::Logger;
using nuvra::core::Singleton;
using veltrane::test::readWholeFile;
using veltrane::test::TemporaryDirectory;

TEST(ExceptionTest, FlagAndTextSurviveACopy) {
    Exception exception("m", false);
    EXPECT_FALSE(exception.isLogged());
    EXPECT_STREQ(exception.what(), "m");
    exception.setLogged(true);
    Exception copy = exception;
    EXPECT_TRUE(copy.isLogged());
    EXPECT_STREQ(copy.what(), "m");
}

// The handling ends the process: each case runs in a forked child (death test)
// that logs to a file the parent reads afterwards.
class ExceptionHandlingTest : public ::testing::Test {
protected:
    void openLogs() const {
        Logger& logger = Singleton<Logger>::getInstance();
        logger.setLogFile(logPath(), std::ios::out);
        logger.setErrorLogFile(errorLogPath());
    }
    std::string logPath() const { return directory / "run.log"; }
    std::string errorLogPath() const { return directory / "run.error.log"; }

    TemporaryDirectory directory;
};

TEST_F(ExceptionHandlingTest, UnloggedExceptionIsLoggedOnceAndEndsWithStatusOne) {
    EXPECT_EXIT(
        {
            openLogs();
            ExceptionManager::getInstance().handle(Exception("boom", false));
        },
        ::testing::ExitedWithCode(1), "");
    std::string log = readWholeFile(logPath());
    EXPECT_NE(log.find("] Exception thrown: Dynamic exception type: nuvra::core::Exception\n"
                       "std::exception::what: boom\n\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(readWholeFile(errorLogPath()), log);
}

TEST_F(ExceptionHandlingTest, ForeignExceptionIsNamedByItsType) {
    EXPECT_EXIT(
        {
            openLogs();
            ExceptionManager::getInstance().handle(std::runtime_error("library"));
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_NE(readWholeFile(logPath()).find("Dynamic exception type: std::runtime_error\nstd::exception::what: library"),
              std::string::npos);
}

TEST_F(ExceptionHandlingTest, LoggedErrorGetsNoSecondEntryButAnErrorLog) {
    EXPECT_EXIT(
        {
            openLogs();
            try {
                NUVRA_ERROR("Already said.");
            } catch (const Exception& failure) {
                ExceptionManager::getInstance().handle(failure);
            }
        },
        ::testing::ExitedWithCode(1), "");
    std::string log = readWholeFile(logPath());
    EXPECT_NE(log.find(": Error: Already said."), std::string::npos);
    EXPECT_EQ(log.find("Exception thrown: "), std::string::npos);
    EXPECT_EQ(readWholeFile(errorLogPath()), log);
}

TEST_F(ExceptionHandlingTest, HandlingMarksTheExceptionLogged) {
    Exception exception("once", false);
    ExceptionHandler::setEndOfProgram([] {});
    std::list<std::string> lines;
    Singleton<Logger>::getInstance().setOutputList(&lines);
    Singleton<Logger>::getInstance().setPrintError(false);
    EXPECT_THROW(ExceptionManager::getInstance().handle(exception), std::exception);
    EXPECT_TRUE(exception.isLogged());
    EXPECT_THROW(ExceptionManager::getInstance().handle(exception), std::exception);
    EXPECT_EQ(lines.size(), 1u);
    Singleton<Logger>::getInstance().setOutputList(nullptr);
    ExceptionHandler::setEndOfProgram(nullptr);
}

struct RecordingHandler : ExceptionHandler {
    void handle(const std::exception& exception) override {
        ++calls;
        last = exception.what();
    }
    int calls = 0;
    std::string last;
};

TEST_F(ExceptionHandlingTest, RegisteredHandlerIsTheOnlyOneThatRuns) {
    RecordingHandler handler;
    ExceptionManager& manager = ExceptionManager::getInstance();
    ExceptionHandler* previous = manager.getHandler();
    manager.setHandler(&handler);
    ExceptionHandler::setEndOfProgram([] {});
    std::list<std::string> lines;
    Singleton<Logger>::getInstance().setOutputList(&lines);
    Singleton<Logger>::getInstance().setPrintError(false);
    // A handler that returns is followed by the default handling.
    EXPECT_THROW(manager.handle(std::runtime_error("x")), std::exception);
    EXPECT_EQ(handler.calls, 1);
    EXPECT_EQ(handler.last, "x");
    manager.setHandler(previous);
    Singleton<Logger>::getInstance().setOutputList(nullptr);
    ExceptionHandler::setEndOfProgram(nullptr);
}

TEST_F(ExceptionHandlingTest, ExceptionOnAWorkerThreadEndsTheProcessAlike) {
    EXPECT_EXIT(
        {
            openLogs();
            std::thread worker([] {
                try {
                    throw Exception("worker", false);
                } catch (const std::exception& failure) {
                    ExceptionManager::getInstance().handle(failure);
                }
            });
            worker.join();
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_NE(readWholeFile(logPath()).find("std::exception::what: worker"), std::string::npos);
}

}  // namespace
