#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace veltrane::test {

// A small HTTP server on 127.0.0.1, on a port from the system or a fixed one,
// for the tests of the downloads. It records every request it reads and answers each path
// as it was told to; unknown paths get 404. Every answer closes its connection.
class HTTPStandIn {
public:
    struct Response {
        int status = 200;
        std::string body;
        // The body goes out in pieces spread over this time, ten unless told otherwise.
        std::chrono::milliseconds bodyDuration{0};
        // The request is read and recorded, then nothing is sent.
        bool neverAnswer = false;
        std::size_t pieces = 10;
        // Without, the body ends where the connection does.
        bool announcesLength = true;
    };

    struct Request {
        std::string method;
        std::string path;
        std::map<std::string, std::string> headers;  // names in lower case
    };

    // Port 0 takes a free one. Throws when it cannot listen.
    explicit HTTPStandIn(unsigned short port = 0);
    ~HTTPStandIn();
    HTTPStandIn(const HTTPStandIn&) = delete;
    HTTPStandIn& operator=(const HTTPStandIn&) = delete;

    void serve(const std::string& path, const Response& response);
    std::string url(const std::string& path) const;
    std::vector<Request> getRequests() const;
    // Waits until this many requests were read; false on time-out.
    bool waitForRequests(std::size_t count,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
    void acceptConnections();
    void answer(int connection);
    bool readRequest(int connection, Request& request);
    void sendAll(int connection, const std::string& bytes);
    void waitWhileRunning(std::chrono::milliseconds duration) const;

    int listener = -1;
    unsigned short port = 0;
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    std::map<std::string, Response> responses;
    std::vector<Request> requests;
    std::vector<std::thread> connectionThreads;
    std::thread acceptThread;
};

}  // namespace veltrane::test
