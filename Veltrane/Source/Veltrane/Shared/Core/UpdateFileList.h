#pragma once

#include <map>
#include <string>
#include <vector>

namespace veltrane::shared::core {

// One update file list as a host publishes it: where its files are fetched
// from (host + ":" + port + uri + key) and the checksum of each file. A key
// is a path below the installation root, or such a path plus ".gz" for a
// compressed copy of the file. A list may only name files below the folders
// its publisher fills: the data list "Generic.4.fl" the data, documents and
// mod data, every other list the programs. Keys, settings and logs are no
// list's to replace, however the list was signed.
struct UpdateFileList {
    // The platform whose list publishes the data; every other one publishes programs.
    static const std::string DATA_PLATFORM;

    // Key exactly as listed -> CRC-32 of the uncompressed file.
    std::map<std::string, unsigned int> files;
    std::string host;
    unsigned short port = 80;
    std::string uri = "/";

    // Reads the text of the list of that name: "Host", "Port" and "URI" lines
    // set the header, any other line names a file. A file line whose key is
    // not a plain path below the folders of that list is refused with a
    // warning naming list and key, before its value is read. A port or
    // checksum that is no number throws boost::bad_lexical_cast.
    static UpdateFileList parse(const std::string& text, const std::string& listName);

    // The folders ("Data/", ...) below which the list of that name may name
    // files, in the order the publisher walks them.
    static std::vector<std::string> getPublishedFolders(const std::string& listName);
    // Whether some list may name the path: below the programs or a data folder.
    static bool isPublished(const std::string& path);
    // Whether the path names a file below the installation root: relative,
    // "/" between elements, and no empty, "." or ".." element, backslash or
    // drive colon that another reader could take for a way out.
    static bool isInsideRoot(const std::string& path);
    // A key as a warning shows it: cut to a sane length, control characters
    // made visible, so that a hostile list can neither flood the log nor
    // write terminal commands into it.
    static std::string showKey(const std::string& key);
    // The installed file's path of a key: the key without a ".gz" ending.
    static std::string getLocalPath(const std::string& key);
    // The name under which the list of a platform is published: the platform,
    // the format's version and ".fl" ("Generic.4.fl"), so that programs never
    // read lists of another format.
    static std::string getFileName(const std::string& platform);
};

}  // namespace veltrane::shared::core
