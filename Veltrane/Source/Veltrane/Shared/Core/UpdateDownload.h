#pragma once

#include <string>
#include <vector>

#include "Nuvra/System/Compressor.h"
#include "Veltrane/Shared/Core/UpdateFileList.h"

namespace nuvra::network {
class FileTransfer;
}

namespace veltrane::shared::core {

// Brings the files that an update check found differing into "../Temp/",
// laid out like the installation, where the temporary copy of the program
// takes them from. What stays there after a download has passed every check:
// its listed checksum and, for a program file (below "Binaries/"), the
// publisher's signature against the key the installation trusts.
class UpdateDownload {
public:
    // The public key that program files are checked against.
    static const std::string TRUSTED_KEY_FILE;

    explicit UpdateDownload(nuvra::network::FileTransfer& fileTransfer);

    // Fetches, uncompresses and checks every file of the lists, numbering the
    // progress lines 1 to downloadCount. Files that an earlier run left in
    // "../Temp/" and that the lists do not queue are deleted first, as nothing
    // would check them; a queued file already there with its listed checksum
    // is not fetched again. A file that cannot be fetched or fails a check is
    // an error, which throws; one failing its signature is deleted first.
    // Once every file has passed, the manifest names them for the temporary
    // copy, which installs nothing else.
    void downloadUpdate(const std::vector<UpdateFileList>& fileLists, unsigned int downloadCount);
    // Fetches host + ":" + port + uri + file into "../Temp/" + file; false
    // when the target cannot be opened or the transfer fails.
    bool downloadFile(const std::string& host, const std::string& file, const std::string& uri,
                      unsigned short port);

private:
    void removeStaleFiles(const std::vector<UpdateFileList>& fileLists) const;
    // Downloads the file of the key and uncompresses a ".gz" one in place of
    // the compressed download; false when the transfer fails.
    bool fetch(const UpdateFileList& list, const std::string& key, const std::string& progress);
    // Whether a downloaded program file carries the publisher's signature;
    // one that does is made executable, one that does not is deleted.
    bool acceptProgramFile(const std::string& path) const;

    nuvra::network::FileTransfer& fileTransfer;
    nuvra::system::Compressor compressor;
};

}  // namespace veltrane::shared::core
