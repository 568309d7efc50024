/*
 * Answers HTTP requests on a loopback port with responses set by path, and records each request it
 * could read. One thread accepts connections and starts another for each; that thread reads the
 * request head, looks up the response under the mutex, sends it and closes the connection. The
 * mutex guards responses and requests, which the test's calls share with those threads. The
 * waiting loops poll in short steps and watch stopping, so the destructor can join the threads
 * even during a slow or withheld answer.
 */
#include "Support/HTTPStandIn.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>

namespace veltrane::test {

namespace {

// The longest single wait before a loop looks at stopping again.
constexpr int POLL_MILLISECONDS = 20;

std::string reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

std::string lowerCase(std::string text) {
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A connection that the peer closed counts as readable too; recv then returns 0 and tells the
// caller.
bool isReadable(int descriptor) {
    pollfd entry{descriptor, POLLIN, 0};
    return poll(&entry, 1, POLL_MILLISECONDS) > 0;
}

}  // namespace

// With fixedPort 0 the system picks a free port, and getsockname writes it back into address for
// url to use.
HTTPStandIn::HTTPStandIn(unsigned short fixedPort) {
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(fixedPort);
    socklen_t length = sizeof address;
    // A fixed port is taken again by the next test while the last one's
    // connections linger in TIME_WAIT.
    const int reuse = 1;
    if (listener < 0 || setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0 ||
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 16) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listener >= 0) {
            close(listener);
        }
        throw std::runtime_error("The HTTP stand-in could not listen on port " + std::to_string(fixedPort) +
                                 ".");
    }
    port = ntohs(address.sin_port);
    // The thread starts last, since it needs the listener to be ready.
    acceptThread = std::thread(&HTTPStandIn::acceptConnections, this);
}

// The accept thread is joined first because it adds to connectionThreads; after that the list can
// no longer grow while it is walked. The listener is closed once nobody polls it.
HTTPStandIn::~HTTPStandIn() {
    stopping = true;
    acceptThread.join();
    for (std::thread& thread : connectionThreads) {
        thread.join();
    }
    close(listener);
}

// Replaces an earlier response for the same path. A request that has already copied its response
// keeps the old one.
void HTTPStandIn::serve(const std::string& path, const Response& response) {
    std::lock_guard<std::mutex> lock(mutex);
    responses[path] = response;
}

std::string HTTPStandIn::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

// Returns a copy, so the caller can read it while further requests come in.
std::vector<HTTPStandIn::Request> HTTPStandIn::getRequests() const {
    std::lock_guard<std::mutex> lock(mutex);
    return requests;
}

// Counts all requests since the start, not those since the call, and looks once even with a
// time-out of zero.
bool HTTPStandIn::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (getRequests().size() < count) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MILLISECONDS));
    }
    return true;
}

void HTTPStandIn::acceptConnections() {
    while (!stopping) {
        if (!isReadable(listener)) {
            continue;
        }
        int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) {
            connectionThreads.emplace_back(&HTTPStandIn::answer, this, connection);
        }
    }
}

void HTTPStandIn::answer(int connection) {
    Request request;
    if (readRequest(connection, request)) {
        Response response;
        // A path that was not served gets 404 with whatever else a default Response holds.
        response.status = 404;
        {
            // The lock covers only the record and the lookup, so a slow answer does not hold up
            // other connections. The request is recorded before anything is sent, so a client that
            // has its answer can count on finding it in getRequests.
            std::lock_guard<std::mutex> lock(mutex);
            requests.push_back(request);
            auto served = responses.find(request.path);
            if (served != responses.end()) {
                response = served->second;
            }
        }
        if (response.neverAnswer) {
            while (!stopping) {
                std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MILLISECONDS));
            }
        } else {
            // Without a Content-Length the client learns the end of the body from the closing of
            // the connection.
            const std::string length =
                response.announcesLength ? "Content-Length: " + std::to_string(response.body.size()) + "\r\n"
                                         : "";
            sendAll(connection, "HTTP/1.1 " + std::to_string(response.status) + " " +
                                    reasonPhrase(response.status) + "\r\n" + length +
                                    "Connection: close\r\n\r\n");
            const std::size_t pieces = response.bodyDuration.count() > 0 ? response.pieces : 1;
            // Rounds up so that no more than the wanted number of pieces results: 10 bytes in 4
            // pieces gives a size of 3, sent as 3, 3, 3 and 1.
            const std::size_t pieceSize = (response.body.size() + pieces - 1) / pieces;
            for (std::size_t offset = 0; offset < response.body.size() && !stopping; offset += pieceSize) {
                if (offset > 0) {
                    // The pause falls between pieces, not before the first: 400 ms over 4 pieces
                    // means three pauses of about 100 ms.
                    waitWhileRunning(response.bodyDuration / static_cast<int>(pieces));
                }
                sendAll(connection, response.body.substr(offset, pieceSize));
            }
        }
    }
    shutdown(connection, SHUT_RDWR);
    close(connection);
}

bool HTTPStandIn::readRequest(int connection, Request& request) {
    std::string head;
    // The whole head is searched each time, because the blank line may be split between two reads.
    while (head.find("\r\n\r\n") == std::string::npos) {
        if (stopping) {
            return false;
        }
        if (!isReadable(connection)) {
            continue;
        }
        char buffer[4096];
        ssize_t received = recv(connection, buffer, sizeof buffer, 0);
        if (received <= 0) {
            return false;
        }
        head.append(buffer, static_cast<std::size_t>(received));
    }
    std::istringstream lines(head.substr(0, head.find("\r\n\r\n")));
    std::string line;
    std::getline(lines, line);
    std::istringstream requestLine(line);
    requestLine >> request.method >> request.path;
    while (std::getline(lines, line)) {
        // getline splits at the line feed and leaves the carriage return, which would otherwise
        // end up in the value.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Only the first colon separates: "Host: a:80" is stored as "host" with "a:80". A repeated
        // header keeps its last value.
        std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::size_t valueStart = line.find_first_not_of(' ', colon + 1);
            request.headers[lowerCase(line.substr(0, colon))] =
                valueStart == std::string::npos ? "" : line.substr(valueStart);
        }
    }
    return true;
}

// Gives up quietly when the client has gone, which a test may intend; MSG_NOSIGNAL keeps SIGPIPE
// from ending the process.
void HTTPStandIn::sendAll(int connection, const std::string& bytes) {
    for (std::size_t offset = 0; offset < bytes.size();) {
        ssize_t sent = send(connection, bytes.data() + offset, bytes.size() - offset, MSG_NOSIGNAL);
        if (sent <= 0) {
            return;
        }
        offset += static_cast<std::size_t>(sent);
    }
}

// Sleeps in short steps so that destruction cuts a long pause short; a pause may therefore overrun
// by about one step.
void HTTPStandIn::waitWhileRunning(std::chrono::milliseconds duration) const {
    auto deadline = std::chrono::steady_clock::now() + duration;
    while (!stopping && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MILLISECONDS));
    }
}

}  // namespace veltrane::test
