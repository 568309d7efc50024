// A stand-in for VeltraneServer in the client's tests, installed under that
// name. It records in StubServer.record, in its working directory, its
// process id, working directory, arguments and environment, then every frame
// it receives, in hex. What it does is told by StubServer.cfg beside it,
// lines of "key = value":
//   register = at-once | on-file | never  (on-file: once StubServer.register exists)
//   listen = 1 | 0                         (on the "--port=" it was given)
//   exit = 1 | 0                           (ends right after registering)
// It registers in the server slot of the real process registry, as the
// server does, and ends by itself after a minute, or at once when the program
// that started it ends, so that none lingers holding the slot.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "Veltrane/Shared/Core/ProcessControl.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const std::string SETTINGS_FILE = "StubServer.cfg";
const std::string RECORD_FILE = "StubServer.record";
const std::string REGISTER_FILE = "StubServer.register";
constexpr auto LIFETIME = std::chrono::seconds(60);

std::map<std::string, std::string> readSettings() {
    std::map<std::string, std::string> settings{{"register", "at-once"}, {"listen", "1"}, {"exit", "0"}};
    std::ifstream file(SETTINGS_FILE);
    std::string line;
    while (std::getline(file, line)) {
        const std::size_t separator = line.find(" = ");
        if (separator != std::string::npos) {
            settings[line.substr(0, separator)] = line.substr(separator + 3);
        }
    }
    return settings;
}

void record(const std::string& line) {
    std::ofstream file(RECORD_FILE, std::ios::app);
    file << line << "\n";
}

bool exists(const std::string& path) { return std::ifstream(path).good(); }

int listenOn(unsigned short port) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int reuse = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 10) != 0) {
        record("listen-failed " + std::string(std::strerror(errno)));
        return -1;
    }
    record("listening " + std::to_string(port));
    return listener;
}

bool readAll(int connection, unsigned char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t got = read(connection, bytes, size);
        if (got <= 0) {
            return false;
        }
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// Records each frame of the connection until the peer closes it.
void recordFrames(int connection) {
    for (;;) {
        unsigned char length[2];
        if (!readAll(connection, length, 2)) {
            return;
        }
        std::string frame(length, length + 2);
        frame.resize(2 + (length[0] | length[1] << 8));
        if (!readAll(connection, reinterpret_cast<unsigned char*>(&frame[2]), frame.size() - 2)) {
            return;
        }
        std::ostringstream hex;
        for (std::size_t index = 0; index < frame.size(); ++index) {
            char byte[4];
            std::snprintf(byte, sizeof byte, index == 0 ? "%02X" : " %02X",
                          static_cast<unsigned char>(frame[index]));
            hex << byte;
        }
        record("frame " + hex.str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Clock::time_point end = Clock::now() + LIFETIME;
    const pid_t starter = getppid();
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != starter) {
        return 0;
    }
    const std::map<std::string, std::string> settings = readSettings();
    char directory[4096] = "";
    if (getcwd(directory, sizeof directory) == nullptr) {
        std::strcpy(directory, "?");
    }
    record("pid " + std::to_string(getpid()));
    record("directory " + std::string(directory));
    for (int index = 0; index < argc; ++index) {
        record("argument " + std::string(argv[index]));
    }
    for (char** entry = environ; *entry != nullptr; ++entry) {
        record("variable " + std::string(*entry));
    }

    unsigned short port = 0;
    for (int index = 1; index < argc; ++index) {
        if (std::strncmp(argv[index], "--port=", 7) == 0) {
            port = static_cast<unsigned short>(std::stoi(argv[index] + 7));
        }
    }
    const int listener = settings.at("listen") == "1" ? listenOn(port) : -1;

    const std::string registration = settings.at("register");
    while (registration == "on-file" && !exists(REGISTER_FILE) && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (registration != "never") {
        // Heap-held, so that exiting at once leaves no destructor to run.
        auto* registry = new veltrane::shared::core::ProcessControl;
        if (settings.at("exit") == "1") {
            // Recorded first: once registered it is gone within moments.
            record("registered");
            registry->addServer(static_cast<unsigned int>(getpid()));
            std::_Exit(0);
        }
        registry->addServer(static_cast<unsigned int>(getpid()));
        record("registered");
    } else if (settings.at("exit") == "1") {
        return 0;
    }
    while (Clock::now() < end) {
        pollfd entry{listener, POLLIN, 0};
        if (listener < 0 || poll(&entry, 1, 100) <= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(listener < 0 ? 100 : 0));
            continue;
        }
        const int connection = accept(listener, nullptr, nullptr);
        if (connection >= 0) {
            record("connected");
            recordFrames(connection);
            close(connection);
            record("closed");
        }
    }
    return 0;
}
