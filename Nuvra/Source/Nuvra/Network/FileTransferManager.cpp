#include "Nuvra/Network/FileTransferManager.h"

#include <curl/curl.h>

#include <boost/asio/post.hpp>
#include <exception>

#include "Nuvra/Core/ExceptionManager.h"
#include "Nuvra/Core/Logger.h"

namespace nuvra::network {

FileTransferManager::FileTransferManager() : work(boost::asio::make_work_guard(ioService)) {
    // Requested first so the logger outlives this manager: a download that
    // the destructor waits for may still log its warning.
    nuvra::core::Singleton<nuvra::core::Logger>::getInstance();
    if (curl_global_init(0) != 0) {
        NUVRA_ERROR("Could not initialize curl");
    }
}

FileTransferManager::~FileTransferManager() {
    work.reset();
    ioService.stop();
    if (thread.joinable()) {
        thread.join();
    }
    delete fileTransfer;
    curl_global_cleanup();
}

void FileTransferManager::download(const std::string& url, std::string& out,
                                   const FileTransfer::Limits& limits) {
    unsigned long number = 0;
    {
        boost::mutex::scoped_lock lock(mutex);
        // A new download withdraws an unreported mark of an earlier one.
        finishedDownloads.erase(url);
        number = requestedCount++;
    }
    boost::asio::post(ioService,
                      [this, number, url, &out, limits] { performDownload(number, url, out, limits); });
    if (!thread.joinable()) {
        try {
            thread = boost::thread(&FileTransferManager::transferThreadMain, this);
        } catch (const boost::thread_resource_error& failure) {
            NUVRA_ERROR(failure.what());
        }
    }
}

bool FileTransferManager::hasFinished(const std::string& url) {
    boost::mutex::scoped_lock lock(mutex);
    return finishedDownloads.erase(url) != 0;
}

void FileTransferManager::abortDownloads() {
    boost::mutex::scoped_lock lock(mutex);
    abortedCount = requestedCount;
    abortingTransfer = true;
}

void FileTransferManager::performDownload(unsigned long number, const std::string& url, std::string& out,
                                          const FileTransfer::Limits& limits) {
    {
        boost::mutex::scoped_lock lock(mutex);
        if (number < abortedCount) {
            finishedDownloads.insert(url);
            return;
        }
        // Asked for after the last abort, if any.
        abortingTransfer = false;
    }
    // Made on the worker with the user agent in force at the first job.
    if (fileTransfer == nullptr) {
        fileTransfer = new FileTransfer();
        fileTransfer->setAbortFlag(&abortingTransfer);
    }
    fileTransfer->setLimits(limits);
    // A failed download has logged its warning; it counts as finished all the same.
    fileTransfer->download(url, out);
    boost::mutex::scoped_lock lock(mutex);
    finishedDownloads.insert(url);
}

void FileTransferManager::transferThreadMain() {
    try {
        ioService.run();
    } catch (const std::exception& exception) {
        nuvra::core::ExceptionManager::getInstance().handle(exception);
    }
}

}  // namespace nuvra::network
