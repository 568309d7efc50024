#pragma once

#include <map>
#include <string>

namespace veltrane::shared::core {

// One update file list as a host publishes it: where its files are fetched
// from (host + ":" + port + uri + key) and the checksum of each file. A key
// is a path below the installation root, or such a path plus ".gz" for a
// compressed copy of the file.
struct UpdateFileList {
    // Key exactly as listed -> CRC-32 of the uncompressed file.
    std::map<std::string, unsigned int> files;
    std::string host;
    unsigned short port = 80;
    std::string uri = "/";

    // Reads a list's text: "Host", "Port" and "URI" lines set the header, any
    // other line names a file. Lines whose key leaves the installation root
    // are skipped. A port or checksum that is no number throws
    // boost::bad_lexical_cast.
    static UpdateFileList parse(const std::string& text);

    // Whether the path names a file below the installation root: relative,
    // "/" between elements, and no empty, "." or ".." element, backslash or
    // drive colon that another reader could take for a way out.
    static bool isInsideRoot(const std::string& path);
    // The installed file's path of a key: the key without a ".gz" ending.
    static std::string getLocalPath(const std::string& key);
    // The name under which the list of a platform is published: the platform,
    // the format's version and ".fl" ("Generic.4.fl"), so that programs never
    // read lists of another format.
    static std::string getFileName(const std::string& platform);
};

}  // namespace veltrane::shared::core
