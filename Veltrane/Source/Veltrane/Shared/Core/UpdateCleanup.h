#pragma once

#include <boost/filesystem/path.hpp>
#include <functional>
#include <string>

namespace veltrane::shared::core {

class ChecksumCache;

// Tidies the installation after an update check that found nothing to fetch:
// files the update lists no longer name, the directories that leaves empty,
// and the temporary download directory. No step stops the program: a
// file-system error is a warning and the work goes on.
class UpdateCleanup {
public:
    // Removes the files below "../Binaries/", "../Data/" and "../Docs/" whose
    // path from the installation root has no checksum entry, then the
    // directories of "../Data/" left empty. Of "../Binaries/" only files that
    // this platform's publisher ships are removed: an uninstaller (a name
    // holding "unins"), an operator program and any other file stay.
    static void removeRedundantFiles(const ChecksumCache& checksums);
    // Removes the empty directories below the directory and the directory
    // itself when it ends up empty, deepest first.
    static void removeEmptyDirectories(const boost::filesystem::path& directory);
    // Removes "../Temp/" with everything in it; 20 attempts 100 ms apart, as
    // a program that just ended may still hold a file there.
    static void removeTemp();

private:
    static void removeUnlistedFiles(const std::string& directory, const ChecksumCache& checksums,
                                    const std::function<bool(const std::string&)>& isRemovable);
};

}  // namespace veltrane::shared::core
