#include "Nuvra/Network/FileTransfer.h"

#include "Nuvra/Core/Logger.h"

namespace nuvra::network {

std::string FileTransfer::userAgent;
// A host that accepts and never answers must not hold its caller for ever.
std::chrono::seconds FileTransfer::connectTimeout(10);
std::chrono::seconds FileTransfer::lowSpeedTime(30);

FileTransfer::FileTransfer() {
    if (curl_global_init(0) != 0) {
        NUVRA_ERROR("Could not initialize curl");
    }
    handle = curl_easy_init();
    if (handle == nullptr) {
        NUVRA_ERROR("Could not create curl handle.");
    }
    // No signals: the transfer runs on worker threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, userAgent.c_str());
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(lowSpeedTime.count()));
}

FileTransfer::~FileTransfer() { curl_easy_cleanup(handle); }

void FileTransfer::setUserAgent(const std::string& newUserAgent) { userAgent = newUserAgent; }

void FileTransfer::setStallLimits(std::chrono::seconds newConnectTimeout,
                                  std::chrono::seconds newLowSpeedTime) {
    connectTimeout = newConnectTimeout;
    lowSpeedTime = newLowSpeedTime;
}

bool FileTransfer::download(const std::string& url, std::string& out) {
    out.clear();
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &writeToString);
    return download(url, static_cast<void*>(&out));
}

bool FileTransfer::download(const std::string& url, std::ostream& out) {
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &writeToStream);
    return download(url, static_cast<void*>(&out));
}

bool FileTransfer::download(const std::string& url, void* writeData) {
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, writeData);
    CURLcode result = curl_easy_perform(handle);
    if (result == CURLE_OK) {
        return true;
    }
    NUVRA_WARNING("Could not download \"" + url + "\": " + curl_easy_strerror(result));
    return false;
}

std::size_t FileTransfer::writeToString(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

std::size_t FileTransfer::writeToStream(char* data, std::size_t size, std::size_t count, void* out) {
    auto* stream = static_cast<std::ostream*>(out);
    stream->write(data, static_cast<std::streamsize>(size * count));
    // Taking nothing makes libcurl end the transfer with a write error, so a
    // full disk does not pass as a good download.
    return *stream ? size * count : 0;
}

}  // namespace nuvra::network
