/*
 * Compares the installation with two signed file lists and brings it up to date. run chooses one
 * of three jobs: make an update, apply one, or check for one. In a check, checkFileList is called
 * for the data and then for the programs, and both calls add to the same lists, count, flag and
 * set of paths, which the download or the clean-up then uses. The mutex guards status alone, the
 * one value meant to be polled while the updater thread works.
 */
#include "Veltrane/Shared/Core/Updater.h"

#include <unistd.h>

#include <boost/filesystem.hpp>
#include <cstdlib>
#include <iostream>

#include "Nuvra/Core/ExceptionManager.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Network/FileTransfer.h"
#include "Nuvra/System/ArgumentManager.h"
#include "Nuvra/System/Executable.h"
#include "Veltrane/Shared/Core/Paths.h"
#include "Veltrane/Shared/Core/Platform.h"
#include "Veltrane/Shared/Core/UpdateApplication.h"
#include "Veltrane/Shared/Core/UpdateCleanup.h"
#include "Veltrane/Shared/Core/UpdateDownload.h"
#include "Veltrane/Shared/Core/UpdateGeneration.h"
#include "Veltrane/Shared/Core/UpdateSignature.h"

namespace veltrane::shared::core {

namespace {

using nuvra::core::Singleton;

const std::string FILE_LIST_HOST = VELTRANE_UPDATE_HOST;
const std::string DEVELOPMENT_FILE_LIST_HOST = VELTRANE_DEVELOPMENT_UPDATE_HOST;
const std::string FILE_LIST_URI = "/";
constexpr unsigned short FILE_LIST_PORT = 80;

nuvra::system::ArgumentManager& getArguments() {
    return Singleton<nuvra::system::ArgumentManager>::getInstance();
}

bool isOptionSet(const std::string& name) { return getArguments().isSet(name); }

// The host becomes a URL prefix for the transfer library, which would also
// read local files or speak other protocols for another scheme.
bool isHTTPHost(const std::string& host) {
    return host.rfind("http://", 0) == 0 || host.rfind("https://", 0) == 0;
}

}  // namespace

// Both early returns leave fileListHost empty, which does no harm as run returns at once when the
// status is 0.
Updater::Updater() : status(1), downloadCount(0), updateDetected(false) {
    if (isOptionSet("no-update")) {
        status = 0;
        return;
    }
    if (!Singleton<nuvra::system::Executable>::getInstance().isInWorkingDirectory()) {
        NUVRA_WARNING("Executable not found in working directory \"" +
                      boost::filesystem::current_path().string() + "\". Will not run updater.");
        status = 0;
        return;
    }
    fileListHost = isOptionSet("development") ? DEVELOPMENT_FILE_LIST_HOST : FILE_LIST_HOST;
}

Updater::~Updater() {
    // The thread works on this object's members, so they must outlive it. After runUnthreaded, or
    // when no thread could be started, there is nothing to join.
    if (thread.joinable()) {
        thread.join();
    }
}

int Updater::getStatus() const {
    boost::lock_guard<boost::mutex> lock(mutex);
    return status;
}

void Updater::runThreaded() {
    try {
        thread = boost::thread(&Updater::runOnThread, this);
    } catch (const boost::thread_resource_error& failure) {
        NUVRA_WARNING(failure.what());
    }
}

void Updater::runUnthreaded() { run(); }

bool Updater::removeCache(const std::string& prefix) { return ChecksumCache::remove(prefix); }

bool Updater::checkFileList(const std::string& host, const std::string& listName, const std::string& uri,
                            unsigned short port) {
    std::string text;
    if (!getFileTransfer().download(host + ":" + nuvra::core::toString(port) + uri + listName, text)) {
        return false;
    }
    // Whoever answers for the update host must not decide what the
    // installation does: a list that left out the installed files would have
    // them removed. Not one line is read before the signature has passed.
    if (!UpdateSignature::verifyContent(text, UpdateDownload::TRUSTED_KEY_FILE)) {
        NUVRA_WARNING("Refused file list \"" + listName +
                      "\": it does not carry the signature of the key in \"" +
                      UpdateDownload::TRUSTED_KEY_FILE + "\".");
        return false;
    }
    UpdateFileList list = UpdateFileList::parse(UpdateSignature::removeTrailer(text), listName);
    // Tested before any member changes, so a list refused here adds nothing to the results.
    if (!isHTTPHost(list.host)) {
        NUVRA_WARNING("Invalid host \"" + list.host + "\" in \"" + listName + "\".");
        return false;
    }
    // The copy keeps the host and the other header values that the download needs; just the files
    // are picked anew.
    UpdateFileList differing = list;
    differing.files.clear();
    for (const auto& [key, remoteChecksum] : list.files) {
        std::string path = UpdateFileList::getLocalPath(key);
        if (remoteChecksum != checksums.getInstalledChecksum(path)) {
            // The flag spans both lists, so the message is logged once a run.
            if (!updateDetected) {
                NUVRA_LOG("Update detected.");
                updateDetected = true;
            }
            differing.files[key] = remoteChecksum;
            ++downloadCount;
        }
        // Every listed path goes in, differing or not, because the set later tells checksums.write
        // what the lists name. A list of 10 files with 3 differing adds 10 paths here and 3 to
        // downloadCount.
        listedFiles.insert(path);
    }
    if (!differing.files.empty()) {
        fileLists.push_back(differing);
    }
    return true;
}

void Updater::downloadUpdate() { UpdateDownload(getFileTransfer()).downloadUpdate(fileLists, downloadCount); }

const std::vector<UpdateFileList>& Updater::getFileLists() const { return fileLists; }

unsigned int Updater::getDownloadCount() const { return downloadCount; }

bool Updater::isUpdateDetected() const { return updateDetected; }

const boost::unordered_set<std::string>& Updater::getListedFiles() const { return listedFiles; }

ChecksumCache& Updater::getChecksums() { return checksums; }

void Updater::run() {
    // Status 0 means that the constructor ruled the updater out or that a run has already
    // finished.
    if (getStatus() != 1) {
        return;
    }
    try {
        // endProcess does not return, so neither this job nor the next falls through into the
        // check.
        if (isOptionSet("generate-update")) {
            UpdateGeneration::generateUpdate(getArguments().getValue("generate-update"),
                                             isOptionSet("development"),
                                             getArguments().getValue("signing-key"));
            endProcess();
        }
        // Stands before the check, so the temporary copy installs its files without fetching any
        // list.
        if (isOptionSet("apply-update")) {
            UpdateApplication::prepareUpdate();
            UpdateApplication::applyUpdate();
            endProcess();
        }
        // Must precede checkFileList, which asks the cache for the installed checksums.
        checksums.read("");
        NUVRA_LOG("Checking for updates...");
        // Both lists have to pass. If the data list fails, the program list is not even fetched;
        // if the second fails, differences found in the first are not downloaded. Status 0 then
        // lets the program go on with what is installed.
        if (!checkFileList(fileListHost, UpdateFileList::getFileName(UpdateFileList::DATA_PLATFORM),
                           FILE_LIST_URI, FILE_LIST_PORT) ||
            !checkFileList(fileListHost, UpdateFileList::getFileName(PLATFORM), FILE_LIST_URI,
                           FILE_LIST_PORT)) {
            setStatus(0);
            return;
        }
        if (updateDetected) {
            // A failed download throws, so bootstrap is reached only with the files complete and
            // checked.
            downloadUpdate();
            UpdateApplication::bootstrap();
            endProcess();
        }
        // Reached only when no file differs. The test needs the temporary directory, so removeTemp
        // has to come after it.
        if (boost::filesystem::is_directory(TEMP_DIRECTORY) && !checksums.isEmpty()) {
            UpdateCleanup::removeRedundantFiles(checksums);
        }
        UpdateCleanup::removeTemp();
        checksums.write(listedFiles);
        // Comes last, since a thread that polls takes 0 to mean that the files are no longer being
        // worked on.
        setStatus(0);
    } catch (const std::exception& failure) {
        // Ends the program; the status stays 1, as the work was not finished.
        nuvra::core::ExceptionManager::getInstance().handle(failure);
    }
}

void Updater::runOnThread() {
    try {
        run();
    } catch (...) {
        // The handler has reported the error already; nothing on this thread
        // could carry it further, so the program ends here with a failure.
        std::_Exit(1);
    }
}

void Updater::setStatus(int newStatus) {
    boost::lock_guard<boost::mutex> lock(mutex);
    status = newStatus;
}

void Updater::endProcess() {
    // The client's main thread may still be drawing: nothing is destroyed,
    // only the log is completed.
    Singleton<nuvra::core::Logger>::getInstance().setLogFile("", std::ios_base::out);
    // _exit does not flush the C++ streams, so text still buffered would be lost.
    std::cout.flush();
    std::cerr.flush();
    _exit(0);
}

nuvra::network::FileTransfer& Updater::getFileTransfer() {
    // Created on first use, so generating or applying an update does without it; both lists and
    // the download then share one object. There is no lock, so calls must come from one thread at
    // a time.
    if (!fileTransfer) {
        fileTransfer = std::make_unique<nuvra::network::FileTransfer>();
    }
    return *fileTransfer;
}

}  // namespace veltrane::shared::core
