#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/thread/thread.hpp>
#include <boost/unordered_set.hpp>
#include <string>

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Network/FileTransfer.h"

namespace nuvra::network {

// Downloads URLs into strings on one worker thread, one after another in call
// order, so the main loop never waits for the network. The worker starts with
// the first download.
class FileTransferManager : public nuvra::core::Singleton<FileTransferManager> {
public:
    FileTransferManager();
    // Lets a running download end, drops the queued ones.
    ~FileTransferManager() override;
    FileTransferManager(const FileTransferManager&) = delete;
    FileTransferManager& operator=(const FileTransferManager&) = delete;

    // Queues the download of url into out and returns at once. The caller
    // leaves out alone until hasFinished(url) has returned true: the worker
    // writes it without a lock.
    void download(const std::string& url, std::string& out);
    // True exactly once for each finished download of url, failed ones too.
    bool hasFinished(const std::string& url);

private:
    void performDownload(const std::string& url, std::string& out);
    void transferThreadMain();

    // Only a first-in, first-out job queue.
    boost::asio::io_context ioService;
    FileTransfer* fileTransfer = nullptr;
    boost::unordered_set<std::string> finishedDownloads;
    // Guards finishedDownloads and nothing else.
    boost::mutex mutex;
    boost::thread thread;
    // Keeps the worker waiting while the queue is empty.
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work;
};

}  // namespace nuvra::network
