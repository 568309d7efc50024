/*
 * Reads the text of an update list into its download address and a map from key to checksum, and
 * holds the rules for which paths a list may name. parse derives the permitted folders from the
 * list's name and tests each key, both as listed and as its local path, with isBelowFolders, which
 * builds on isInsideRoot. Refused keys pass through showKey on their way to the log. The functions
 * keep no state between calls.
 */
#include "Veltrane/Shared/Core/UpdateFileList.h"

#include <algorithm>
#include <boost/lexical_cast.hpp>
#include <limits>
#include <typeinfo>

#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/StringTokenizer.h"
#include "Veltrane/Shared/Core/Paths.h"

namespace veltrane::shared::core {

namespace {

const std::string SEPARATOR = " = ";
const std::string COMPRESSED_EXTENSION = ".gz";
// Part of every list name built by getFileName; getPublishedFolders compares against such a name,
// so both follow a change here.
const std::string FILE_LIST_VERSION = "4";
// A refused key comes from outside: the warning shows only so much of it.
constexpr std::string::size_type SHOWN_KEY_LENGTH = 100;

// Boost's own conversion to unsigned short overflows a signed int on some
// garbage texts; the unsigned int conversion does not, so range-check that.
unsigned short toPort(const std::string& value) {
    // "70000" converts but exceeds 65535 and throws the same exception type as text that is no
    // number, so callers handle one kind of failure.
    unsigned int port = boost::lexical_cast<unsigned int>(value);
    if (port > std::numeric_limits<unsigned short>::max()) {
        throw boost::bad_lexical_cast(typeid(std::string), typeid(unsigned short));
    }
    return static_cast<unsigned short>(port);
}

// Below the installation root, as lists name them: "Data/" for "../Data/".
std::string fromRoot(const std::string& directory) { return directory.substr(3); }

// The prefix test alone would accept "Data/../Config/x", hence isInsideRoot first. The folders end
// in "/", so "Database/x" does not pass for "Data/".
bool isBelowFolders(const std::string& path, const std::vector<std::string>& folders) {
    return UpdateFileList::isInsideRoot(path) &&
           std::any_of(folders.begin(), folders.end(),
                       [&](const std::string& folder) { return path.rfind(folder, 0) == 0; });
}

}  // namespace

const std::string UpdateFileList::DATA_PLATFORM = "Generic";

UpdateFileList UpdateFileList::parse(const std::string& text, const std::string& listName) {
    // Chosen by the name the caller asked for; nothing in the text can widen it.
    const std::vector<std::string> folders = getPublishedFolders(listName);
    // Header values that the text does not set keep their defaults, port 80 and uri "/".
    UpdateFileList list;
    nuvra::core::StringTokenizer lines(text, "\n");
    while (lines.hasMoreTokens()) {
        nuvra::core::StringTokenizer pieces(lines.nextToken(), SEPARATOR);
        std::string key = pieces.nextToken();
        std::string value = pieces.nextToken();
        if (key == "Host") {
            list.host = value;
        } else if (key == "Port") {
            list.port = toPort(value);
        } else if (key == "URI") {
            list.uri = value;
        } else if (isBelowFolders(key, folders) && isBelowFolders(getLocalPath(key), folders)) {
            // The local path is tested as well because dropping ".gz" can change the verdict:
            // "Data/...gz" is a plain name, but its local path is "Data/..". A repeated key keeps
            // its last checksum.
            list.files[key] = boost::lexical_cast<unsigned int>(value);
        } else {
            NUVRA_WARNING("Refused file \"" + showKey(key) + "\" in \"" + listName +
                          "\": not below the folders this list updates.");
        }
    }
    return list;
}

std::vector<std::string> UpdateFileList::getPublishedFolders(const std::string& listName) {
    if (listName == getFileName(DATA_PLATFORM)) {
        return {fromRoot(DATA_DIRECTORY), fromRoot(DOCS_DIRECTORY), fromRoot(MOD_DATA_DIRECTORY)};
    }
    // Any name other than the data list's ends here, so an unknown list can name programs only.
    return {fromRoot(BINARIES_DIRECTORY)};
}

bool UpdateFileList::isPublished(const std::string& path) {
    std::vector<std::string> folders = getPublishedFolders(getFileName(DATA_PLATFORM));
    folders.push_back(fromRoot(BINARIES_DIRECTORY));
    return isBelowFolders(path, folders);
}

bool UpdateFileList::isInsideRoot(const std::string& path) {
    if (path.find_first_of("\\:") != std::string::npos) {
        return false;
    }
    std::string::size_type start = 0;
    while (true) {
        std::string::size_type end = path.find('/', start);
        std::string element = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty element covers the empty path, a leading "/", a doubled "/" and a trailing one.
        // "Data/../x" passes "Data" and fails at "..".
        if (element.empty() || element == "." || element == "..") {
            return false;
        }
        if (end == std::string::npos) {
            return true;
        }
        start = end + 1;
    }
}

std::string UpdateFileList::showKey(const std::string& key) {
    std::string shown = key.substr(0, SHOWN_KEY_LENGTH);
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and count
    // as control characters.
    std::replace_if(
        shown.begin(), shown.end(),
        [](char byte) { return static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F; }, '?');
    // A key of 150 characters is shown as its first 100 plus "...".
    return key.size() > SHOWN_KEY_LENGTH ? shown + "..." : shown;
}

std::string UpdateFileList::getLocalPath(const std::string& key) {
    std::string::size_type nameStart = key.rfind('/') == std::string::npos ? 0 : key.rfind('/') + 1;
    // The last dot counts only inside the file name: "a.gz/b" stays as it is, "Data/a.txt.gz"
    // becomes "Data/a.txt". The comparison is case-sensitive, so ".GZ" is kept.
    std::string::size_type extensionStart = key.rfind('.');
    if (extensionStart == std::string::npos || extensionStart < nameStart ||
        key.compare(extensionStart, std::string::npos, COMPRESSED_EXTENSION) != 0) {
        return key;
    }
    return key.substr(0, extensionStart);
}

std::string UpdateFileList::getFileName(const std::string& platform) {
    return platform + "." + FILE_LIST_VERSION + ".fl";
}

}  // namespace veltrane::shared::core
