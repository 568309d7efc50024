#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace veltrane::shared::core::test {

// The stand-in's host as a file list names it.
inline const std::string LOCAL_HOST = "http://127.0.0.1";

// An update host on 127.0.0.1 for the updater's tests and benchmark: answers
// GET requests with the files of a folder (a request for "/a/b" gets
// folder/a/b), 404 for a file that is not there, and records every requested
// path. Connections are answered one after another, each then closed.
class UpdateHostStandIn {
public:
    // port 0 takes one from the system.
    UpdateHostStandIn(const std::string& folder, unsigned short port);
    ~UpdateHostStandIn();
    UpdateHostStandIn(const UpdateHostStandIn&) = delete;
    UpdateHostStandIn& operator=(const UpdateHostStandIn&) = delete;

    unsigned short getPort() const { return port; }
    // Every later answer waits this long after its request was recorded.
    void setDelay(std::chrono::milliseconds delay);
    // The paths asked for, the news page aside.
    std::vector<std::string> getRequests() const;
    // Only the file lists asked for: port 80 is the machine's, and other
    // programs' requests (the client's news, say) may reach the host too.
    std::vector<std::string> getListRequests() const;

private:
    void serve();
    void answer(int connection);

    std::string folder;
    int listener = -1;
    unsigned short port = 0;
    std::atomic<bool> stopping{false};
    std::atomic<long long> delayMilliseconds{0};
    mutable std::mutex mutex;
    std::vector<std::string> requests;
    std::thread serveThread;
};

}  // namespace veltrane::shared::core::test
