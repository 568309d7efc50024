/*
 * Serves the files of a folder over HTTP on the loopback address, so that update code can be
 * tested against a real socket. One background thread accepts a connection, reads the request
 * head, records the path, waits for the configured delay, answers and closes, so requests are
 * handled strictly one after another. The test's thread shares the request list with it under a
 * mutex, and the stop flag and delay are read afresh as the thread works. Each wait is cut into
 * short slices so that the destructor can end the thread soon.
 */
#include "Veltrane/Shared/Core/Tests/Support/UpdateHostStandIn.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace veltrane::shared::core::test {

namespace {

// The longest single wait, and so roughly the time it takes to notice the stop flag.
constexpr int POLL_MILLISECONDS = 10;
constexpr const char* NEWS_PATH = "/News.txt";

// Also true when the peer has hung up or the socket has an error; the accept or recv that follows
// then reports it. A timeout gives false.
bool isReadable(int descriptor) {
    pollfd entry{descriptor, POLLIN, 0};
    return poll(&entry, 1, POLL_MILLISECONDS) > 0;
}

// send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client that has gone
// into an error return, where SIGPIPE would end the whole test program.
void sendAll(int connection, const std::string& bytes) {
    for (std::size_t offset = 0; offset < bytes.size();) {
        ssize_t sent = send(connection, bytes.data() + offset, bytes.size() - offset, MSG_NOSIGNAL);
        if (sent <= 0) {
            return;
        }
        offset += static_cast<std::size_t>(sent);
    }
}

}  // namespace

UpdateHostStandIn::UpdateHostStandIn(const std::string& folder, unsigned short requestedPort)
    : folder(folder) {
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int reuse = 1;
    // Lets a fixed port be bound again while closed connections of an earlier instance still
    // linger in the system.
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(requestedPort);
    socklen_t length = sizeof address;
    // With port 0 the system picks a free port, and getsockname then fills in the number that was
    // chosen.
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 16) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // The destructor does not run when the constructor throws, so the socket has to be closed
        // here.
        if (listener >= 0) {
            close(listener);
        }
        throw std::runtime_error("The update host stand-in could not listen on port " +
                                 std::to_string(requestedPort) + ".");
    }
    port = ntohs(address.sin_port);
    // Started last, because serve uses the listener at once.
    serveThread = std::thread(&UpdateHostStandIn::serve, this);
}

UpdateHostStandIn::~UpdateHostStandIn() {
    // The order matters: the flag lets the thread finish, and the listener is closed only when
    // nobody polls it any more.
    stopping = true;
    serveThread.join();
    close(listener);
}

void UpdateHostStandIn::setDelay(std::chrono::milliseconds delay) { delayMilliseconds = delay.count(); }

// Returns a copy made under the lock, as the serving thread may append at any moment.
std::vector<std::string> UpdateHostStandIn::getRequests() const {
    std::lock_guard<std::mutex> lock(mutex);
    return requests;
}

std::vector<std::string> UpdateHostStandIn::getListRequests() const {
    std::vector<std::string> lists = getRequests();
    const std::string extension = ".fl";
    // The length is tested first because the subtraction is unsigned: for a path of 2 characters,
    // 2 - 3 would wrap to a huge position and compare would throw.
    lists.erase(std::remove_if(lists.begin(), lists.end(),
                               [&](const std::string& path) {
                                   return path.size() < extension.size() ||
                                          path.compare(path.size() - extension.size(), extension.size(),
                                                       extension) != 0;
                               }),
                lists.end());
    return lists;
}

void UpdateHostStandIn::serve() {
    while (!stopping) {
        if (!isReadable(listener)) {
            continue;
        }
        int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) {
            answer(connection);
            shutdown(connection, SHUT_RDWR);
            close(connection);
        }
    }
}

void UpdateHostStandIn::answer(int connection) {
    std::string head;
    // The head may arrive in several pieces, so they are collected until the blank line that ends
    // it.
    while (head.find("\r\n\r\n") == std::string::npos) {
        if (stopping) {
            return;
        }
        if (!isReadable(connection)) {
            continue;
        }
        char buffer[4096];
        ssize_t received = recv(connection, buffer, sizeof buffer, 0);
        if (received <= 0) {
            return;
        }
        head.append(buffer, static_cast<std::size_t>(received));
    }
    // From "GET /a.fl HTTP/1.1" this takes "GET" and "/a.fl"; the rest of the head is not used.
    std::istringstream requestLine(head.substr(0, head.find("\r\n")));
    std::string method;
    std::string path;
    requestLine >> method >> path;
    // Clients of other tests ask the machine's port 80 for their news, which
    // is no request of an update.
    if (path != NEWS_PATH) {
        std::lock_guard<std::mutex> lock(mutex);
        requests.push_back(path);
    }
    // The path is already recorded at this point, so a test can see a request whose answer is
    // still being held back.
    auto answerTime = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMilliseconds.load());
    while (!stopping && std::chrono::steady_clock::now() < answerTime) {
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MILLISECONDS));
    }
    // The path begins with a slash, so it can be appended to the folder as it is.
    std::ifstream file(folder + path, std::ios::binary);
    std::ostringstream body;
    body << file.rdbuf();
    // An empty file sets the failure state on body and not on file, so it is still answered with
    // 200 and a length of 0.
    bool found = file && path.find("..") == std::string::npos;
    std::string content = found ? body.str() : "";
    sendAll(connection, std::string(found ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
                            "\r\nContent-Length: " + std::to_string(content.size()) +
                            "\r\nConnection: close\r\n\r\n" + content);
}

}  // namespace veltrane::shared::core::test
