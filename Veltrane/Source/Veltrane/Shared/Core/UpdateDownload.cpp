/*
 * Fills the temporary directory with the files that the lists queue and leaves a manifest of them
 * there. downloadUpdate leads: it clears leftovers, then takes each key through fetch, the
 * checksum and, for program files, the signature, and writes the manifest last. fetch uses
 * downloadFile for the transfer and the compressor for ".gz" keys. The steps share their results
 * through the files on disk, so their order matters.
 */
#include "Veltrane/Shared/Core/UpdateDownload.h"

#include <algorithm>
#include <boost/filesystem.hpp>
#include <fstream>
#include <set>

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Network/FileTransfer.h"
#include "Nuvra/System/CRC.h"
#include "Veltrane/Shared/Core/Paths.h"
#include "Veltrane/Shared/Core/UpdateManifest.h"
#include "Veltrane/Shared/Core/UpdateSignature.h"

namespace veltrane::shared::core {

namespace fs = boost::filesystem;

namespace {

using nuvra::core::toString;

// "Binaries/": the programs and libraries that the programs run.
const std::string PROGRAM_DIRECTORY = BINARIES_DIRECTORY.substr(3);

// rfind from position 0 can only match at the start: "Binaries/x" is a program file,
// "Data/Binaries/x" is not.
bool isProgramFile(const std::string& path) { return path.rfind(PROGRAM_DIRECTORY, 0) == 0; }

// The existence test comes first, so a file not yet fetched simply counts as not matching.
bool hasChecksum(const std::string& file, unsigned int checksum) {
    return fs::exists(file) && nuvra::system::CRC::computeCRC32(file) == checksum;
}

}  // namespace

const std::string UpdateDownload::TRUSTED_KEY_FILE = CONFIG_DIRECTORY + "UpdateKey.pem";

// Only a reference is kept: the transfer object must outlive this one.
UpdateDownload::UpdateDownload(nuvra::network::FileTransfer& fileTransfer) : fileTransfer(fileTransfer) {}

void UpdateDownload::downloadUpdate(const std::vector<UpdateFileList>& fileLists,
                                    unsigned int downloadCount) {
    boost::system::error_code error;
    // A directory left by an interrupted run is no error here, so its complete files can be
    // reused.
    fs::create_directory(TEMP_DIRECTORY, error);
    if (error) {
        NUVRA_ERROR(error.message());
    }
    // Needs the directory to exist, as the walk inside throws otherwise.
    removeStaleFiles(fileLists);
    std::vector<std::string> downloaded;
    // Counts on across all lists and includes files that turn out to be there already.
    unsigned int number = 0;
    for (const UpdateFileList& list : fileLists) {
        for (const auto& [key, remoteChecksum] : list.files) {
            const std::string path = UpdateFileList::getLocalPath(key);
            const std::string progress = " (" + toString(++number) + "/" + toString(downloadCount) + ")...";
            NUVRA_LOG("Downloading \"" + key + "\"" + progress);
            // A file that an interrupted run fetched completely is taken as it is.
            if (!hasChecksum(TEMP_DIRECTORY + path, remoteChecksum)) {
                if (!fetch(list, key, progress)) {
                    NUVRA_ERROR("Updating failed. You can use --no-update to bypass updating.");
                }
                // Checked after uncompressing, since the listed checksum is that of the
                // uncompressed file: for key "Data/a.txt.gz" it is compared with "Data/a.txt".
                if (!hasChecksum(TEMP_DIRECTORY + path, remoteChecksum)) {
                    NUVRA_ERROR("Checksum of file \"" + path +
                                "\" does not match remote checksum. Try restarting.");
                }
            }
            // Runs for reused files too: a matching checksum does not show that the publisher
            // signed the file.
            if (isProgramFile(path) && !acceptProgramFile(path)) {
                NUVRA_ERROR("Signature of file \"" + path + "\" is not valid.");
            }
            // "Data/a.txt" and "Data/a.txt.gz" share one local path, which the manifest is to name
            // once.
            if (std::find(downloaded.begin(), downloaded.end(), path) == downloaded.end()) {
                downloaded.push_back(path);
            }
        }
    }
    // Reached only when no file raised an error, so an aborted download writes no manifest here.
    UpdateManifest::write(TEMP_DIRECTORY, downloaded);
}

bool UpdateDownload::downloadFile(const std::string& host, const std::string& file, const std::string& uri,
                                  unsigned short port) {
    const std::string target = TEMP_DIRECTORY + file;
    // This overload throws when a directory cannot be created, unlike the open below, which
    // returns false.
    fs::create_directories(fs::path(target).parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out) {
        NUVRA_WARNING("Could not open \"" + target + "\" for writing.");
        return false;
    }
    // With port 80, uri "/" and file "Data/a.txt" the request is the host followed by
    // ":80/Data/a.txt".
    bool downloaded = fileTransfer.download(host + ":" + toString(port) + uri + file, out);
    // Closing writes out what is still buffered; a full disk may show only here, so fail() is
    // asked afterwards.
    out.close();
    return downloaded && !out.fail();
}

void UpdateDownload::removeStaleFiles(const std::vector<UpdateFileList>& fileLists) const {
    // Holds both the key and its local path, since an interrupted run can leave either the
    // compressed or the uncompressed file.
    std::set<std::string> queued;
    for (const UpdateFileList& list : fileLists) {
        for (const auto& entry : list.files) {
            queued.insert(entry.first);
            queued.insert(UpdateFileList::getLocalPath(entry.first));
        }
    }
    // Collected first: removing entries while the walk is inside their
    // directory would make what the walk sees depend on the file system. A
    // symbolic link is never ours: writing or reading through it would reach
    // files outside the temporary directory.
    std::vector<std::string> stale;
    for (fs::recursive_directory_iterator entry(TEMP_DIRECTORY), end; entry != end; ++entry) {
        std::string path = entry->path().generic_string();
        // Looks at the entry itself; status() would follow a link and report its target.
        const fs::file_status status = entry->symlink_status();
        // Cutting off "../Temp/" leaves the form used in the lists: "../Temp/Data/a.txt" becomes
        // "Data/a.txt". Real directories stay, even when empty.
        if (fs::is_symlink(status) ||
            (!fs::is_directory(status) && queued.count(path.substr(TEMP_DIRECTORY.size())) == 0)) {
            stale.push_back(path);
        }
    }
    for (const std::string& path : stale) {
        NUVRA_LOG("Removing \"" + path + "\".");
        boost::system::error_code error;
        fs::remove(path, error);
        // A file left here would be installed unchecked.
        if (error) {
            NUVRA_ERROR(error.message());
        }
    }
}

bool UpdateDownload::fetch(const UpdateFileList& list, const std::string& key, const std::string& progress) {
    if (!downloadFile(list.host, key, list.uri, list.port)) {
        return false;
    }
    const std::string path = UpdateFileList::getLocalPath(key);
    // The two differ only when the key ends in ".gz".
    if (key != path) {
        NUVRA_LOG("Uncompressing \"" + key + "\"" + progress);
        compressor.uncompressFile(TEMP_DIRECTORY + key, TEMP_DIRECTORY + path);
        boost::system::error_code error;
        fs::remove(TEMP_DIRECTORY + key, error);
        if (error) {
            // A warning is enough, because the manifest names the uncompressed path and not this
            // leftover.
            NUVRA_WARNING(error.message());
        }
    }
    return true;
}

bool UpdateDownload::acceptProgramFile(const std::string& path) const {
    const std::string downloaded = TEMP_DIRECTORY + path;
    if (!UpdateSignature::verify(downloaded, TRUSTED_KEY_FILE)) {
        boost::system::error_code error;
        // With the file gone, the next run fetches it again instead of reusing it for its matching
        // checksum. An error here is dropped, as the caller raises one of its own.
        fs::remove(downloaded, error);
        return false;
    }
    // Downloads arrive without the execute permission that a program needs to start.
    fs::permissions(downloaded, fs::add_perms | fs::owner_exe | fs::group_exe | fs::others_exe);
    return true;
}

}  // namespace veltrane::shared::core
