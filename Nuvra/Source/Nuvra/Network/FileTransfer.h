#pragma once

#include <curl/curl.h>

#include <atomic>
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
    // The most one download may take in all, and the most it may bring (a
    // longer body fails it, what came before stays); zero is no limit.
    struct Limits {
        std::chrono::seconds totalTime{0};
        std::size_t maximumSize = 0;
    };

    FileTransfer();
    ~FileTransfer();
    FileTransfer(const FileTransfer&) = delete;
    FileTransfer& operator=(const FileTransfer&) = delete;

    // Taken over by objects constructed afterwards; set once at start-up.
    static void setUserAgent(const std::string& userAgent);
    // How long a connect may take and how long a transfer may stay below one
    // byte a second before it fails; taken over like the user agent.
    static void setStallLimits(std::chrono::seconds connectTimeout, std::chrono::seconds lowSpeedTime);

    // For the downloads from here on; none at first.
    void setLimits(const Limits& value);
    // Once the flag is set, from any thread, the download under way fails
    // within about a second, and every later one at once.
    void setAbortFlag(const std::atomic<bool>* flag);

    // Empties out, then fills it with the body. What arrived before a failure stays.
    bool download(const std::string& url, std::string& out);
    // Appends the body to out as it arrives. A stream that fails ends the download.
    bool download(const std::string& url, std::ostream& out);

private:
    // Where a download's bytes go, and how many it has brought.
    struct Sink {
        void* out;
        std::size_t maximumSize;
        std::size_t received = 0;
        // False when the bytes would pass the limit: the download then fails.
        bool take(std::size_t count);
    };

    bool download(const std::string& url, Sink& sink);

    static std::size_t writeToString(char* data, std::size_t size, std::size_t count, void* sink);
    static std::size_t writeToStream(char* data, std::size_t size, std::size_t count, void* sink);
    static int checkAbort(void* transfer, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    CURL* handle;
    Limits limits;
    const std::atomic<bool>* abortFlag = nullptr;

    static std::string userAgent;
    static std::chrono::seconds connectTimeout;
    static std::chrono::seconds lowSpeedTime;
};

}  // namespace nuvra::network
