#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Veltrane/Client/GUI/LogLineFeed.h"

// The README tells how to run these under ThreadSanitizer too.
namespace veltrane::client::gui {
namespace {

class LogLineFeedTest : public ::testing::Test {
protected:
    void SetUp() override { NUVRA_LOGGER.setPrintLog(false); }
    void TearDown() override { nuvra::core::SingletonManager::getInstance().destroyAll(); }
};

TEST_F(LogLineFeedTest, LinesLoggedOnAnotherThreadArriveEachOnceAndInOrder) {
    constexpr int LINES = 2000;
    LogLineFeed feed;
    std::thread logging([] {
        for (int line = 0; line < LINES; ++line) {
            NUVRA_LOG("line " + std::to_string(line));
        }
    });
    std::vector<std::string> taken;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (taken.size() < LINES && std::chrono::steady_clock::now() < deadline) {
        for (std::string& line : feed.takeNewLines()) {
            taken.push_back(std::move(line));
        }
    }
    logging.join();
    for (std::string& line : feed.takeNewLines()) {
        taken.push_back(std::move(line));
    }
    ASSERT_EQ(taken.size(), static_cast<std::size_t>(LINES));
    for (int line = 0; line < LINES; ++line) {
        const std::string expected = "] line " + std::to_string(line);
        ASSERT_EQ(taken[line].substr(taken[line].size() - expected.size()), expected) << taken[line];
        // Time stamp first.
        EXPECT_EQ(taken[line][0], '[');
    }
}

TEST_F(LogLineFeedTest, OnlyLinesOfItsOwnLifetimeAndNoneAfterwards) {
    NUVRA_LOG("before");
    {
        LogLineFeed feed;
        EXPECT_TRUE(feed.takeNewLines().empty());
        NUVRA_LOG("during");
        const std::vector<std::string> lines = feed.takeNewLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("] during"), std::string::npos);
        // What was taken has left the logger's list, which holds only what is unread.
        EXPECT_TRUE(NUVRA_LOGGER.copyOutputList().empty());
        EXPECT_TRUE(feed.takeNewLines().empty());
    }
    // The logger holds no list any more: nothing is appended to the feed's freed one.
    NUVRA_LOG("after");
    EXPECT_TRUE(NUVRA_LOGGER.copyOutputList().empty());
}

}  // namespace
}  // namespace veltrane::client::gui
