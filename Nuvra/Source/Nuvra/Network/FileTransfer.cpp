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
    // Called about once a second also while nothing arrives, so an abort is seen.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &checkAbort);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
}

FileTransfer::~FileTransfer() { curl_easy_cleanup(handle); }

void FileTransfer::setUserAgent(const std::string& newUserAgent) { userAgent = newUserAgent; }

void FileTransfer::setStallLimits(std::chrono::seconds newConnectTimeout,
                                  std::chrono::seconds newLowSpeedTime) {
    connectTimeout = newConnectTimeout;
    lowSpeedTime = newLowSpeedTime;
}

void FileTransfer::setLimits(const Limits& value) {
    limits = value;
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, static_cast<long>(limits.totalTime.count()));
    // Refused before the body when the host announces its length.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maximumSize));
}

void FileTransfer::setAbortFlag(const std::atomic<bool>* flag) { abortFlag = flag; }

bool FileTransfer::download(const std::string& url, std::string& out) {
    out.clear();
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &writeToString);
    Sink sink{&out, limits.maximumSize};
    return download(url, sink);
}

bool FileTransfer::download(const std::string& url, std::ostream& out) {
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &writeToStream);
    Sink sink{&out, limits.maximumSize};
    return download(url, sink);
}

bool FileTransfer::download(const std::string& url, Sink& sink) {
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
    CURLcode result = curl_easy_perform(handle);
    if (result == CURLE_OK) {
        return true;
    }
    NUVRA_WARNING("Could not download \"" + url + "\": " + curl_easy_strerror(result));
    return false;
}

bool FileTransfer::Sink::take(std::size_t count) {
    if (maximumSize != 0 && count > maximumSize - received) {
        return false;
    }
    received += count;
    return true;
}

// Taking fewer bytes than offered makes libcurl end the transfer with a
// write error, so a body over the limit or a full disk does not pass as a
// good download.
std::size_t FileTransfer::writeToString(char* data, std::size_t size, std::size_t count, void* sink) {
    auto& into = *static_cast<Sink*>(sink);
    if (!into.take(size * count)) {
        return 0;
    }
    static_cast<std::string*>(into.out)->append(data, size * count);
    return size * count;
}

std::size_t FileTransfer::writeToStream(char* data, std::size_t size, std::size_t count, void* sink) {
    auto& into = *static_cast<Sink*>(sink);
    if (!into.take(size * count)) {
        return 0;
    }
    auto* stream = static_cast<std::ostream*>(into.out);
    stream->write(data, static_cast<std::streamsize>(size * count));
    return *stream ? size * count : 0;
}

int FileTransfer::checkAbort(void* transfer, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const std::atomic<bool>* flag = static_cast<FileTransfer*>(transfer)->abortFlag;
    return flag != nullptr && flag->load() ? 1 : 0;
}

}  // namespace nuvra::network
