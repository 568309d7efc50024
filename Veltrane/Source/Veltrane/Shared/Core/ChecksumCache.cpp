/*
 * Remembers file checksums in a map that is loaded from and saved to a text file. Callers read
 * first, so that lookups find the old entries; lookups then add what was not there, and write
 * saves the result. All paths are relative to the working directory, and only read and remove take
 * a prefix in front of the cache path.
 */
#include "Veltrane/Shared/Core/ChecksumCache.h"

#include <boost/filesystem.hpp>
#include <boost/lexical_cast.hpp>
#include <fstream>

#include "Nuvra/Core/ConfigReader.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/StringTokenizer.h"
#include "Nuvra/System/CRC.h"
#include "Veltrane/Shared/Core/Paths.h"

namespace veltrane::shared::core {

namespace {

const std::string CACHE_PATH = LOGS_DIRECTORY + CHECKSUMS_CACHE_FILE;

}  // namespace

void ChecksumCache::read(const std::string& prefix) {
    std::ifstream file(prefix + CACHE_PATH);
    if (!file) {
        NUVRA_WARNING("Could not open \"" + CACHE_PATH + "\".");
        return;
    }
    for (std::string line; std::getline(file, line);) {
        // Cut before the test for emptiness, so a line that is only a comment is skipped too.
        nuvra::core::truncateAt(line, "//");
        if (line.empty()) {
            continue;
        }
        nuvra::core::StringTokenizer pieces(line, " = ");
        std::string path = pieces.nextToken();
        // Assignment lets a later line for the same path replace an earlier one, and also an entry
        // already in memory.
        checksums[path] = boost::lexical_cast<unsigned int>(pieces.nextToken());
    }
}

void ChecksumCache::write(const boost::unordered_set<std::string>& listedPaths) const {
    std::ofstream file(CACHE_PATH, std::ios::out | std::ios::trunc);
    if (!file) {
        NUVRA_WARNING("Could not open \"" + CACHE_PATH + "\" for writing.");
        return;
    }
    for (const auto& [path, checksum] : checksums) {
        // Entries that are no longer listed are left out of the file but stay in the map.
        if (listedPaths.count(path) != 0) {
            file << path << " = " << checksum << '\n';
        }
    }
}

bool ChecksumCache::remove(const std::string& prefix) {
    const std::string path = prefix + CACHE_PATH;
    // With an error code the file calls report failure here instead of throwing; a failed delete
    // ends as a warning and false.
    boost::system::error_code error;
    if (!boost::filesystem::exists(path, error)) {
        return false;
    }
    bool removed = boost::filesystem::remove(path, error);
    if (error) {
        NUVRA_WARNING(error.message());
        return false;
    }
    return removed;
}

unsigned int ChecksumCache::getInstalledChecksum(const std::string& path) {
    auto cached = checksums.find(path);
    // A hit is returned without looking at the disk.
    if (cached != checksums.end()) {
        return cached->second;
    }
    const std::string installedFile = "../" + path;
    if (!boost::filesystem::exists(installedFile)) {
        // Not stored, so a file installed later in the same run is still hashed on the next call.
        return 0;
    }
    unsigned int checksum = nuvra::system::CRC::computeCRC32(installedFile);
    checksums[path] = checksum;
    return checksum;
}

bool ChecksumCache::contains(const std::string& path) const { return checksums.count(path) != 0; }

bool ChecksumCache::isEmpty() const { return checksums.empty(); }

const std::map<std::string, unsigned int>& ChecksumCache::getEntries() const { return checksums; }

}  // namespace veltrane::shared::core
