/*
 * Deletes what an installation no longer needs: files without a checksum entry, directories below
 * the data folder that end up empty, and the temporary directory. removeRedundantFiles drives the
 * first two steps, and removeUnlistedFiles walks one folder and hands each redundant path to
 * removeLogged. removeTemp works on its own. Nothing is kept between calls; the checksum cache
 * passed in decides which files stay.
 */
#include "Veltrane/Shared/Core/UpdateCleanup.h"

#include <boost/filesystem.hpp>
#include <vector>

#include "Nuvra/Core/Logger.h"
#include "Nuvra/System/Clock.h"
#include "Veltrane/Shared/Core/ChecksumCache.h"
#include "Veltrane/Shared/Core/Paths.h"
#include "Veltrane/Shared/Core/Platform.h"
#include "Veltrane/Shared/Core/ProgramFilePatterns.h"

namespace veltrane::shared::core {

namespace fs = boost::filesystem;

namespace {

// 20 attempts with 100 ms after each failure: removeTemp gives up after about two seconds of
// waiting.
constexpr unsigned int REMOVE_TEMP_ATTEMPTS = 20;
constexpr unsigned int REMOVE_TEMP_DELAY = 100;

// Takes the error as a value, so one file that cannot be deleted does not keep the caller from the
// next. shownPath goes to the log only.
void removeLogged(const std::string& path, const std::string& shownPath) {
    NUVRA_LOG("Removing \"" + shownPath + "\".");
    boost::system::error_code error;
    fs::remove(path, error);
    if (error) {
        NUVRA_WARNING(error.message());
    }
}

}  // namespace

void UpdateCleanup::removeRedundantFiles(const ChecksumCache& checksums) {
    // Only what the publisher could have shipped is ours to remove from the
    // programs: an uninstaller, an operator program or anything else placed
    // there stays.
    const ProgramFilePatterns programs(PLATFORM);
    // The filter sees the bare file name, so a file in a subdirectory is judged by its name alone.
    removeUnlistedFiles(BINARIES_DIRECTORY, checksums, [&](const std::string& name) {
        return name.find("unins") == std::string::npos && programs.isPublished(name);
    });
    const auto anyFile = [](const std::string&) { return true; };
    // A missing folder is skipped quietly; walking it would throw and log a warning.
    if (fs::exists(DATA_DIRECTORY)) {
        removeUnlistedFiles(DATA_DIRECTORY, checksums, anyFile);
    }
    if (fs::exists(DOCS_DIRECTORY)) {
        removeUnlistedFiles(DOCS_DIRECTORY, checksums, anyFile);
    }
    // Has to follow the removals above, since they are what empties directories.
    removeEmptyDirectories(DATA_DIRECTORY);
}

void UpdateCleanup::removeUnlistedFiles(const std::string& directory, const ChecksumCache& checksums,
                                        const std::function<bool(const std::string&)>& isRemovable) {
    // Collected first: removing entries while the walk is inside their
    // directory would make what the walk sees depend on the file system.
    std::vector<std::string> redundant;
    try {
        for (fs::recursive_directory_iterator entry(directory), end; entry != end; ++entry) {
            if (!fs::is_regular_file(entry->status())) {
                continue;
            }
            std::string path = entry->path().generic_string();
            // Without the leading "../": the path from the installation root.
            if (!checksums.contains(path.substr(3)) && isRemovable(entry->path().filename().string())) {
                redundant.push_back(path);
            }
        }
    } catch (const fs::filesystem_error& failure) {
        // An error ends the walk, but the paths collected up to then are still removed below.
        NUVRA_WARNING(failure.what());
    }
    for (const std::string& path : redundant) {
        removeLogged(path, path);
    }
}

void UpdateCleanup::removeEmptyDirectories(const fs::path& directory) {
    try {
        if (!fs::is_directory(directory)) {
            return;
        }
        // The entries are copied into a vector first, because the recursion deletes from this same
        // directory.
        std::vector<fs::path> entries{fs::directory_iterator(directory), fs::directory_iterator()};
        for (const fs::path& entry : entries) {
            removeEmptyDirectories(entry);
        }
        // Tested after the children are done, so nested empty directories go in one call: with
        // only "a/b" inside, b goes first, then a, then the directory itself.
        if (fs::is_empty(directory)) {
            // "../Data/" is shown as "../Data/", not with a second slash.
            std::string shown = directory.generic_string();
            while (shown.size() > 1 && shown.back() == '/') {
                shown.pop_back();
            }
            removeLogged(directory.string(), shown + "/");
        }
    } catch (const fs::filesystem_error& failure) {
        NUVRA_WARNING(failure.what());
    }
}

void UpdateCleanup::removeTemp() {
    if (!fs::exists(TEMP_DIRECTORY)) {
        return;
    }
    for (unsigned int attempt = 0; attempt < REMOVE_TEMP_ATTEMPTS; ++attempt) {
        boost::system::error_code error;
        // A failed attempt may already have deleted part of the tree; the next one carries on with
        // the rest.
        fs::remove_all(TEMP_DIRECTORY, error);
        if (!error) {
            return;
        }
        nuvra::core::Singleton<nuvra::system::Clock>::getInstance().delay(REMOVE_TEMP_DELAY);
    }
    NUVRA_WARNING("Could not remove \"" + TEMP_DIRECTORY + "\".");
}

}  // namespace veltrane::shared::core
