#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>

#include "Nuvra/Network/FileTransferManager.h"
#include "Nuvra/Network/Tests/LogCapture.h"
#include "Support/HTTPStandIn.h"

namespace nuvra::network {
namespace {

using test::LogCapture;
using veltrane::test::HTTPStandIn;

// Polls like the main loop does, once a frame; false on time-out.
bool waitUntilFinished(FileTransferManager& manager, const std::string& url,
                       std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    // The steady clock keeps the time-out right even if the system time is changed. A true result
    // uses up the report for that URL, so waiting for the same download twice would time out.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (manager.hasFinished(url)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Linux lists one directory entry per thread of the process here, so the number of entries is the
// number of threads.
std::size_t threadCount() {
    auto tasks = std::filesystem::directory_iterator("/proc/self/task");
    return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

class FileTransferManagerTest : public ::testing::Test {
protected:
    HTTPStandIn standIn;
    LogCapture log;
};

TEST_F(FileTransferManagerTest, EachFinishedDownloadIsReportedOnce) {
    standIn.serve("/news", {200, "news text"});
    standIn.serve("/broken", {500, "error page"});
    FileTransferManager manager;
    // A URL that was never asked for counts as not finished.
    EXPECT_FALSE(manager.hasFinished(standIn.url("/news")));

    std::string news = "old";
    std::string broken = "old";
    manager.download(standIn.url("/news"), news);
    manager.download(standIn.url("/broken"), broken);
    ASSERT_TRUE(waitUntilFinished(manager, standIn.url("/news")));
    EXPECT_EQ(news, "news text");
    ASSERT_TRUE(waitUntilFinished(manager, standIn.url("/broken")));
    // The old contents are gone and the error page is not handed on, so a failed download leaves
    // an empty string.
    EXPECT_EQ(broken, "");
    EXPECT_EQ(log.count("Warning: Could not download \"" + standIn.url("/broken") +
                        "\": HTTP response code said error"),
              1u);
    // The waits above have consumed both reports.
    EXPECT_FALSE(manager.hasFinished(standIn.url("/news")));
    EXPECT_FALSE(manager.hasFinished(standIn.url("/broken")));
}

TEST_F(FileTransferManagerTest, DownloadsRunInCallOrder) {
    // The first answer takes 300 milliseconds, so the second would overtake it if the two ran side
    // by side.
    standIn.serve("/a", {200, "first", std::chrono::milliseconds(300)});
    standIn.serve("/b", {200, "second"});
    FileTransferManager manager;
    std::string first;
    std::string second;
    manager.download(standIn.url("/a"), first);
    manager.download(standIn.url("/b"), second);
    // Waiting for the later download first shows that the report for the earlier one is kept until
    // somebody asks for it.
    ASSERT_TRUE(waitUntilFinished(manager, standIn.url("/b")));
    ASSERT_TRUE(waitUntilFinished(manager, standIn.url("/a")));
    EXPECT_EQ(first, "first");
    EXPECT_EQ(second, "second");
    std::vector<HTTPStandIn::Request> requests = standIn.getRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/a");
    EXPECT_EQ(requests[1].path, "/b");
}

TEST_F(FileTransferManagerTest, DestructionWaitsForTheRunningDownloadAndDropsTheQueue) {
    standIn.serve("/slow", {200, "slowly sent body", std::chrono::milliseconds(2000)});
    standIn.serve("/queued", {200, "never fetched"});
    // Declared before the manager, because its thread still writes into the string while the
    // manager is being destroyed.
    std::string slow;
    std::string queued;
    auto manager = std::make_unique<FileTransferManager>();
    manager->download(standIn.url("/slow"), slow);
    manager->download(standIn.url("/queued"), queued);
    // Makes sure the slow download has left the queue; otherwise destruction could drop it along
    // with the other one.
    ASSERT_TRUE(standIn.waitForRequests(1));
    manager.reset();
    EXPECT_EQ(slow, "slowly sent body");
    EXPECT_EQ(queued, "");
    // Leaves time for a wrongly started second request to show up in the record.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::vector<HTTPStandIn::Request> requests = standIn.getRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/slow");
}

TEST_F(FileTransferManagerTest, AbortEndsTheDownloadsAskedForSoFarAndLaterOnesRunAsEver) {
    // One byte a second for an hour, so within the 60 seconds allowed below the download can end
    // only through the abort.
    HTTPStandIn::Response trickle{200, std::string(3600, 'n'), std::chrono::hours(1)};
    trickle.pieces = 3600;
    standIn.serve("/trickle", trickle);
    standIn.serve("/queued", {200, "never fetched"});
    standIn.serve("/later", {200, "later news"});
    FileTransferManager manager;
    std::string slow;
    std::string queued = "untouched";
    manager.download(standIn.url("/trickle"), slow);
    manager.download(standIn.url("/queued"), queued);
    ASSERT_TRUE(standIn.waitForRequests(1));
    manager.abortDownloads();
    ASSERT_TRUE(waitUntilFinished(manager, standIn.url("/trickle"), std::chrono::seconds(60)));
    // A download aborted in the queue is still reported as finished, but its string is left alone
    // and the host never sees a request.
    ASSERT_TRUE(waitUntilFinished(manager, standIn.url("/queued")));
    EXPECT_EQ(queued, "untouched");
    EXPECT_EQ(log.count("Warning: Could not download \"" + standIn.url("/trickle") + "\": "), 1u);

    std::string later;
    // The abort covers only what was asked for before it, so this download on the same manager has
    // to succeed.
    manager.download(standIn.url("/later"), later);
    ASSERT_TRUE(waitUntilFinished(manager, standIn.url("/later")));
    EXPECT_EQ(later, "later news");
    std::vector<std::string> paths;
    for (const HTTPStandIn::Request& request : standIn.getRequests()) {
        paths.push_back(request.path);
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"/trickle", "/later"}));
}

TEST_F(FileTransferManagerTest, ManagerThatNeverDownloadsStartsNoThread) {
    std::size_t before = threadCount();
    {
        FileTransferManager& manager = nuvra::core::Singleton<FileTransferManager>::getInstance();
        EXPECT_FALSE(manager.hasFinished(standIn.url("/news")));
        EXPECT_EQ(threadCount(), before);
        // Destroys the manager, so the reference above must not be used after this call.
        nuvra::core::SingletonManager::getInstance().destroyAll();
    }
    EXPECT_EQ(threadCount(), before);
}

// The registry destroys the later singletons first; the manager's last
// download must still find the logger for its warning.
TEST(FileTransferManagerShutdownTest, DownloadEndingDuringShutdownLogsSafely) {
    HTTPStandIn standIn;
    standIn.serve("/silent", {200, "", std::chrono::milliseconds(0), true});
    // Destruction waits for the running download, and the silent host never completes it. A stall
    // time of one second keeps that wait short. The limits are shared by all transfers, which is
    // why they are put back below.
    FileTransfer::setStallLimits(std::chrono::seconds(10), std::chrono::seconds(1));
    std::string out;
    nuvra::core::Singleton<FileTransferManager>::getInstance().download(standIn.url("/silent"), out);
    ASSERT_TRUE(standIn.waitForRequests(1));
    nuvra::core::SingletonManager::getInstance().destroyAll();
    FileTransfer::setStallLimits(std::chrono::seconds(10), std::chrono::seconds(30));
    EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace nuvra::network
