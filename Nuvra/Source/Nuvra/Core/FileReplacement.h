#pragma once

#include <filesystem>
#include <string>

namespace nuvra::core {

// Writes a file anew without ever leaving it half written: the new content
// goes into a temporary file in the same folder, which takes the file's place
// in one rename once every write and the close have succeeded. Until then,
// and after any failure, the old file stays as it was. A symbolic link keeps
// pointing where it did: the file it names is the one replaced. What is no
// regular file (a device, a pipe) cannot be replaced and is written in place.
class FileReplacement {
public:
    // The new file gets the permissions given; with none, the old file's, or
    // for a new one those the process's umask leaves.
    explicit FileReplacement(const std::string& path,
                             std::filesystem::perms permissions = std::filesystem::perms::unknown);
    // A replacement never committed removes its temporary file.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // False when nothing can be written there (getError says why).
    bool isOpen() const;
    // Adds to the new content, which reaches the disk in commit.
    void write(const std::string& text);
    // Puts the new content in place; false, with the reason in getError and
    // the old file untouched, when a write, the close or the rename failed.
    bool commit();
    // The system's text for the first failure; empty while there was none.
    const std::string& getError() const;

private:
    void open(std::filesystem::perms permissions);
    bool fail();
    void removeTemporary();

    std::string target;
    std::string temporary;  // empty when the target is written in place
    std::string content;
    std::string error;
    int descriptor = -1;
};

}  // namespace nuvra::core
