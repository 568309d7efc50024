#pragma once

#include <boost/unordered_set.hpp>
#include <map>
#include <string>

namespace veltrane::shared::core {

// The CRC-32 of installed files remembered between starts in
// "../Logs/Checksums.cache", so that a start hashes only files it has not seen
// before. Paths are relative to the installation root, as the update lists
// name them. An entry is trusted as it is: a file changed after it was hashed
// goes unnoticed until the cache file is removed.
class ChecksumCache {
public:
    // Adds the entries of prefix + "../Logs/Checksums.cache": lines of a path,
    // " = " and a number, "//" starting a comment. A missing file is a warning;
    // a number that does not convert throws boost::bad_lexical_cast.
    void read(const std::string& prefix);
    // Replaces "../Logs/Checksums.cache" with the entries of the listed paths,
    // in byte order of the path.
    void write(const boost::unordered_set<std::string>& listedPaths) const;
    // Deletes prefix + "../Logs/Checksums.cache"; true when a file was removed.
    static bool remove(const std::string& prefix);

    // The cached checksum of "../" + path; one not cached yet is computed and
    // kept. 0 for a file that is not installed, which is not kept.
    unsigned int getInstalledChecksum(const std::string& path);
    bool contains(const std::string& path) const;
    bool isEmpty() const;
    const std::map<std::string, unsigned int>& getEntries() const;

private:
    std::map<std::string, unsigned int> checksums;
};

}  // namespace veltrane::shared::core
