#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <sstream>

#include "Nuvra/Network/FileTransfer.h"
#include "Nuvra/Network/Tests/LogCapture.h"
#include "Support/HTTPStandIn.h"

namespace nuvra::network {
namespace {

using test::LogCapture;
using veltrane::test::HTTPStandIn;

// Accepts the given number of bytes, then fails like a full disk.
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(std::size_t capacity) : capacity(capacity) {}
    std::string taken;

protected:
    // Takes what still fits and returns that count. With a capacity of 1000 and a first write of
    // 16384 bytes it takes 1000, and the short count makes the ostream set its bad bit. The taken
    // bytes never exceed the capacity, so the subtraction cannot wrap.
    std::streamsize xsputn(const char* data, std::streamsize count) override {
        std::size_t accepted = std::min(static_cast<std::size_t>(count), capacity - taken.size());
        taken.append(data, accepted);
        return static_cast<std::streamsize>(accepted);
    }
    // There is no put area, so writes of single characters end up here and are refused, whatever
    // room is left.
    int_type overflow(int_type) override { return traits_type::eof(); }

private:
    std::size_t capacity;
};

// A loopback port that nobody listens on.
unsigned short closedPort() {
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is still zero here, which lets the system choose a free one; getsockname then reads
    // it back. As listen is never called and the socket is closed, a connection to that port is
    // refused.
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return ntohs(address.sin_port);
}

// Byte values repeat only every 251 positions, for example 0, 7, 14 and, at index 36, 252 % 251 =
// 1, so lost or swapped blocks show up in a comparison. Zero bytes are included, which would
// expose handling as a C string. A shorter body is always the beginning of a longer one.
std::string bodyOfSize(std::size_t size) {
    std::string body(size, '\0');
    for (std::size_t index = 0; index < size; ++index) {
        body[index] = static_cast<char>(index * 7 % 251);
    }
    return body;
}

class FileTransferTest : public ::testing::Test {
protected:
    // These settings outlive the test that changed them and would otherwise leak into the next
    // one.
    ~FileTransferTest() override {
        FileTransfer::setUserAgent("");
        FileTransfer::setStallLimits(std::chrono::seconds(10), std::chrono::seconds(30));
    }

    HTTPStandIn standIn;
    LogCapture log;
};

TEST_F(FileTransferTest, LargeBodyArrivesWholeInAString) {
    std::string body = bodyOfSize(300000);
    standIn.serve("/large", {200, body});
    FileTransfer transfer;
    std::string out = "old contents";
    EXPECT_TRUE(transfer.download(standIn.url("/large"), out));
    EXPECT_EQ(out, body);
    EXPECT_TRUE(log.getLines().empty());
}

TEST_F(FileTransferTest, FailuresReturnFalseWithTheLibrarysText) {
    standIn.serve("/broken", {500, "error page"});
    standIn.serve("/moved", {302, "see elsewhere"});
    // The warnings hold the transfer library's own wording, so a library that phrases them
    // differently fails this test although the downloads behave the same.
    const struct {
        std::string url;
        bool succeeds;
        std::string out;
        std::string warning;
    } cases[] = {
        {standIn.url("/broken"), false, "", ": HTTP response code said error"},
        {standIn.url("/unknown"), false, "", ": HTTP response code said error"},
        // Redirects are not followed: the redirect's own body is the result.
        {standIn.url("/moved"), true, "see elsewhere", ""},
        {"http://127.0.0.1:" + std::to_string(closedPort()) + "/file", false, "",
         ": Couldn't connect to server"},
    };
    // One object serves all cases, which also shows that a failure does not spoil the download
    // after it.
    FileTransfer transfer;
    for (const auto& entry : cases) {
        // A capture for each case keeps the warnings of earlier cases out of the count.
        LogCapture caseLog;
        std::string out = "old contents";
        EXPECT_EQ(transfer.download(entry.url, out), entry.succeeds) << entry.url;
        EXPECT_EQ(out, entry.out);
        EXPECT_EQ(caseLog.count("Warning: Could not download \"" + entry.url + "\"" + entry.warning),
                  entry.succeeds ? 0u : 1u)
            << entry.url;
    }
}

// A string is replaced by each download while a stream is appended to, so after two rounds the
// stream holds both bodies one after the other.
TEST_F(FileTransferTest, StringTakesTheLastBodyAndStreamTakesAll) {
    standIn.serve("/first", {200, "first body"});
    standIn.serve("/second", {200, "second body"});
    FileTransfer transfer;
    std::string out;
    std::ostringstream stream;
    for (const char* path : {"/first", "/second"}) {
        EXPECT_TRUE(transfer.download(standIn.url(path), out));
        EXPECT_TRUE(transfer.download(standIn.url(path), stream));
    }
    EXPECT_EQ(out, "second body");
    EXPECT_EQ(stream.str(), "first bodysecond body");
}

TEST_F(FileTransferTest, UserAgentIsTheOneSetWhenTheObjectWasMade) {
    standIn.serve("/file", {200, "body"});
    FileTransfer::setUserAgent("Probe/1 (Linux-x86_64)");
    FileTransfer early;
    FileTransfer::setUserAgent("Other/2");
    FileTransfer late;
    std::string out;
    EXPECT_TRUE(early.download(standIn.url("/file"), out));
    EXPECT_TRUE(late.download(standIn.url("/file"), out));
    // Repeated after the other object was used, to show that the first one still sends the agent
    // it was made with.
    EXPECT_TRUE(early.download(standIn.url("/file"), out));

    std::vector<HTTPStandIn::Request> requests = standIn.getRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].headers["user-agent"], "Probe/1 (Linux-x86_64)");
    EXPECT_EQ(requests[1].headers["user-agent"], "Other/2");
    EXPECT_EQ(requests[2].headers["user-agent"], "Probe/1 (Linux-x86_64)");
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/file");
}

TEST_F(FileTransferTest, StreamThatFailsEndsTheDownloadAsAFailure) {
    standIn.serve("/large", {200, bodyOfSize(300000)});
    FailingBuffer buffer(1000);
    std::ostream stream(&buffer);
    FileTransfer transfer;
    EXPECT_FALSE(transfer.download(standIn.url("/large"), stream));
    // Exactly the bytes that fitted were passed on, in order; the pattern of a 1000-byte body
    // equals the start of the large one.
    EXPECT_EQ(buffer.taken, bodyOfSize(1000));
    EXPECT_EQ(log.count("Warning: Could not download \"" + standIn.url("/large") + "\": "), 1u);
}

TEST_F(FileTransferTest, StalledHostFailsAfterTheLowSpeedTimeButASlowOneDoesNot) {
    standIn.serve("/silent", {200, "", std::chrono::milliseconds(0), true});
    // Takes 2.5 seconds, longer than either limit set below, and must still succeed, because
    // slowness alone is no stall.
    standIn.serve("/slow", {200, bodyOfSize(100), std::chrono::milliseconds(2500)});
    FileTransfer::setStallLimits(std::chrono::seconds(2), std::chrono::seconds(1));
    FileTransfer transfer;
    std::string out;

    // Without the shorter stall time it would give up only after 30 seconds.
    std::future<bool> silent =
        std::async(std::launch::async, [&] { return transfer.download(standIn.url("/silent"), out); });
    // The wait of 25 seconds lies below the usual stall time of 30, so it tells the shortened
    // limit from the default one.
    ASSERT_EQ(silent.wait_for(std::chrono::seconds(25)), std::future_status::ready);
    // Getting the result also ends the task's use of the transfer and the string, which the next
    // download uses again.
    EXPECT_FALSE(silent.get());
    EXPECT_EQ(log.count("Warning: Could not download \"" + standIn.url("/silent") + "\": "), 1u);

    EXPECT_TRUE(transfer.download(standIn.url("/slow"), out));
    EXPECT_EQ(out, bodyOfSize(100));
}

// One byte a second for an hour: quick enough for the stall limit.
HTTPStandIn::Response trickle() {
    HTTPStandIn::Response response{200, std::string(3600, 'n'), std::chrono::hours(1)};
    response.pieces = 3600;
    return response;
}

TEST_F(FileTransferTest, LimitsEndADownloadThatTakesTooLongOrBringsTooMuch) {
    standIn.serve("/trickle", trickle());
    standIn.serve("/large", {200, bodyOfSize(300000)});
    HTTPStandIn::Response unannounced{200, bodyOfSize(300000)};
    // Without an announced length the transfer cannot refuse the body up front and has to count
    // the bytes as they arrive.
    unannounced.announcesLength = false;
    standIn.serve("/unannounced", unannounced);
    standIn.serve("/small", {200, "small"});
    FileTransfer transfer;
    // The first value limits the whole duration, the second the size in bytes, and zero switches a
    // limit off. At one byte a second the trickle would need an hour, so two seconds cut it off
    // after a few bytes.
    transfer.setLimits({std::chrono::seconds(2), 0});
    std::string out;
    EXPECT_FALSE(transfer.download(standIn.url("/trickle"), out));
    EXPECT_LT(out.size(), 3600u);
    EXPECT_EQ(
        log.count("Warning: Could not download \"" + standIn.url("/trickle") + "\": Timeout was reached"),
        1u);
    transfer.setLimits({std::chrono::seconds(0), 1000});
    EXPECT_FALSE(transfer.download(standIn.url("/large"), out));
    EXPECT_LE(out.size(), 1000u);
    // Counted before the loop below, which fails on the same URL again and would raise the number.
    EXPECT_EQ(log.count("Warning: Could not download \"" + standIn.url("/large") + "\": "), 1u);
    // A body whose length the host does not say is cut off as it comes.
    for (const char* path : {"/large", "/unannounced"}) {
        std::ostringstream stream;
        EXPECT_FALSE(transfer.download(standIn.url(path), stream)) << path;
        EXPECT_LE(stream.str().size(), 1000u) << path;
    }
    EXPECT_FALSE(transfer.download(standIn.url("/unannounced"), out));
    EXPECT_LE(out.size(), 1000u);
    // Within the limits a download is as ever; without them, too.
    EXPECT_TRUE(transfer.download(standIn.url("/small"), out));
    EXPECT_EQ(out, "small");
    // Default limits set no bound, so the body refused above now arrives whole through the same
    // object.
    transfer.setLimits({});
    EXPECT_TRUE(transfer.download(standIn.url("/large"), out));
    EXPECT_EQ(out, bodyOfSize(300000));
}

TEST_F(FileTransferTest, TheAbortFlagEndsTheDownloadUnderWayAndEveryLaterOne) {
    standIn.serve("/trickle", trickle());
    standIn.serve("/small", {200, "small"});
    // The transfer is given only the address of the flag, so the flag is declared first and
    // outlives it.
    std::atomic<bool> aborted{false};
    FileTransfer transfer;
    transfer.setAbortFlag(&aborted);
    std::string out;
    std::future<bool> running =
        std::async(std::launch::async, [&] { return transfer.download(standIn.url("/trickle"), out); });
    // Raising the flag before the request has arrived would test a download that never started
    // instead of one under way.
    ASSERT_TRUE(standIn.waitForRequests(1));
    aborted = true;
    ASSERT_EQ(running.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_FALSE(running.get());
    EXPECT_EQ(log.count("Warning: Could not download \"" + standIn.url("/trickle") + "\": "), 1u);
    std::string later;
    // The flag is still raised, so even a small download on this object fails and leaves the
    // string empty.
    EXPECT_FALSE(transfer.download(standIn.url("/small"), later));
    EXPECT_EQ(later, "");
}

}  // namespace
}  // namespace nuvra::network
