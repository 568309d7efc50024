#pragma once

#include <boost/thread/mutex.hpp>
#include <boost/thread/thread.hpp>
#include <boost/unordered_set.hpp>
#include <memory>
#include <string>
#include <vector>

#include "Veltrane/Shared/Core/ChecksumCache.h"
#include "Veltrane/Shared/Core/UpdateFileList.h"

namespace nuvra::network {
class FileTransfer;
}

namespace veltrane::shared::core {

// The self-updater both programs run at start-up, in the binaries directory
// of their installation. It fetches the data list "Generic.4.fl" and the list
// of this platform's programs from the file-list host, takes only lists that
// the publisher signed, and compares them with the installed files through
// the checksum cache; a list refused leaves the installation as it is. When files differ it
// downloads them and hands over to a temporary copy of the program, which
// applies the update ("apply-update"); when nothing differs it removes what
// the lists no longer name and stores the checksums. "generate-update" makes
// the lists and upload directory on a publisher's machine instead. The client
// runs it on a thread of its own and polls getStatus; the server runs it on
// its main thread. Where a run ends the program, it does so from that thread.
class Updater {
public:
    // Status 0 with "no-update" or when the program's file is not in the
    // working directory (warned about), else 1; "development" picks the
    // development file-list host.
    Updater();
    // Waits until a running check has returned.
    ~Updater();
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;

    // 1 while the updater will run or runs, 0 once it has finished or had
    // nothing to do. Never waits for the network or the disk.
    int getStatus() const;
    // Starts the check on the updater thread and returns at once.
    void runThreaded();
    // Runs the check on the calling thread.
    void runUnthreaded();
    // Deletes prefix + "../Logs/Checksums.cache", so that the next start hashes
    // every file again; true when a file was removed.
    static bool removeCache(const std::string& prefix);
    // Closes the log and ends the process with status 0 at once, without
    // destructors or exit handlers, which would race a thread that still
    // runs: the updater's own ways out, and the client's updater window
    // closed while the updater works.
    [[noreturn]] static void endProcess();

    // Fetches host + ":" + port + uri + listName and, once its signature has
    // passed against the trusted key, compares every file it may name with
    // the installed one; false when the list cannot be fetched, is not signed
    // with that key (warned about, nothing of it read) or names a host that
    // is not HTTP. A checksum or port that is no number throws
    // boost::bad_lexical_cast.
    bool checkFileList(const std::string& host, const std::string& listName, const std::string& uri,
                       unsigned short port);

    // Brings the files that the checks found differing into "../Temp/",
    // checked; an error throws.
    void downloadUpdate();

    // What the checks of this run found: the lists with the files that differ
    // (in fetch order), how many files differ, and every path the lists name.
    const std::vector<UpdateFileList>& getFileLists() const;
    unsigned int getDownloadCount() const;
    bool isUpdateDetected() const;
    const boost::unordered_set<std::string>& getListedFiles() const;
    ChecksumCache& getChecksums();

private:
    void run();
    // The body of the updater thread.
    void runOnThread();
    void setStatus(int newStatus);
    nuvra::network::FileTransfer& getFileTransfer();

    ChecksumCache checksums;
    std::vector<UpdateFileList> fileLists;
    std::string fileListHost;
    std::unique_ptr<nuvra::network::FileTransfer> fileTransfer;
    int status;
    unsigned int downloadCount;
    bool updateDetected;
    boost::thread thread;
    mutable boost::mutex mutex;
    boost::unordered_set<std::string> listedFiles;
};

}  // namespace veltrane::shared::core
