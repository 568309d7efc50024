#pragma once

#include <atomic>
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

    // Queues the download of url into out, within the limits, and returns at
    // once. The caller leaves out alone until hasFinished(url) has returned
    // true: the worker writes it without a lock.
    void download(const std::string& url, std::string& out, const FileTransfer::Limits& limits = {});
    // True exactly once for each finished download of url, failed ones too.
    bool hasFinished(const std::string& url);
    // Every download asked for so far ends without waiting for its host: the
    // one under way fails within about a second, the queued ones are not
    // started; each is reported finished as usual. For the end of the program.
    void abortDownloads();

private:
    // The number tells the download apart from those an abort ended.
    void performDownload(unsigned long number, const std::string& url, std::string& out,
                         const FileTransfer::Limits& limits);
    void transferThreadMain();

    // Only a first-in, first-out job queue.
    boost::asio::io_context ioService;
    FileTransfer* fileTransfer = nullptr;
    // Set, the transfer under way fails.
    std::atomic<bool> abortingTransfer{false};
    boost::unordered_set<std::string> finishedDownloads;
    // The downloads asked for, and those of them an abort ended.
    unsigned long requestedCount = 0;
    unsigned long abortedCount = 0;
    // Guards the finished downloads and the counts, and the start of a
    // download against an abort.
    boost::mutex mutex;
    boost::thread thread;
    // Keeps the worker waiting while the queue is empty.
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work;
};

}  // namespace nuvra::network
