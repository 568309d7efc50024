#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

namespace nuvra::network {

// Fetches one URL at a time over HTTP, synchronously, with one libcurl handle
// reused for every download. Statuses of 400 and above fail; redirects are
// not followed.
class FileTransfer {
public:
    FileTransfer();
    ~FileTransfer();
    FileTransfer(const FileTransfer&) = delete;
    FileTransfer& operator=(const FileTransfer&) = delete;

    // Taken over by objects constructed afterwards; set once at start-up.
    static void setUserAgent(const std::string& userAgent);
    // How long a connect may take and how long a transfer may stay below one
    // byte a second before it fails; taken over like the user agent.
    static void setStallLimits(std::chrono::seconds connectTimeout, std::chrono::seconds lowSpeedTime);

    // Empties out, then fills it with the body. What arrived before a failure stays.
    bool download(const std::string& url, std::string& out);
    // Appends the body to out as it arrives. A stream that fails ends the download.
    bool download(const std::string& url, std::ostream& out);

private:
    bool download(const std::string& url, void* writeData);

    static std::size_t writeToString(char* data, std::size_t size, std::size_t count, void* out);
    static std::size_t writeToStream(char* data, std::size_t size, std::size_t count, void* out);

    CURL* handle;

    static std::string userAgent;
    static std::chrono::seconds connectTimeout;
    static std::chrono::seconds lowSpeedTime;
};

}  // namespace nuvra::network
