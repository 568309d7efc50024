/*
 * Checks what the updater deletes: empty data folders, program files that are no longer listed,
 * and Temp/. UpdateInstallation makes Binaries/ the working directory, so the "../" paths given to
 * and logged by the clean-up lead to the installation root. The tests compare the "Removing" lines
 * of the log with what is left on disk, so that a silent deletion shows as well as a false report.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Nuvra/Core/SingletonManager.h"
#include "Veltrane/Shared/Core/ChecksumCache.h"
#include "Veltrane/Shared/Core/Tests/LogCapture.h"
#include "Veltrane/Shared/Core/Tests/Support/UpdateInstallation.h"
#include "Veltrane/Shared/Core/UpdateCleanup.h"

namespace veltrane::shared::core {
namespace {

class UpdateCleanupTest : public ::testing::Test {
protected:
    // Singletons outlive a test unless they are destroyed; this keeps the state of one test out of
    // the next.
    void TearDown() override { nuvra::core::SingletonManager::getInstance().destroyAll(); }

    // Cuts off what the log puts before the message, and keeps the lines in the order of the
    // deletions. The log is not cleared between calls, so the result covers the test so far.
    std::vector<std::string> removals() const {
        std::vector<std::string> lines;
        for (const std::string& line : log.getLines()) {
            if (line.find("Removing \"") != std::string::npos) {
                lines.push_back(line.substr(line.find("Removing \"")));
            }
        }
        return lines;
    }

    test::UpdateInstallation installation;
    test::LogCapture log;
};

// A folder can be removed only when it is empty, so c has to go before b and b before a; then all
// three go in one call.
TEST_F(UpdateCleanupTest, EmptyDirectoriesGoDeepestFirst) {
    installation.createDirectory("Data/a/b/c");
    installation.createDirectory("Data/d");
    installation.writeFile("Data/e/keep.txt", "x");
    UpdateCleanup::removeEmptyDirectories("../Data/");

    // Sorted for the first comparison, since the order of a and d as neighbours is left open.
    std::vector<std::string> lines = removals();
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"Removing \"../Data/a/\".", "Removing \"../Data/a/b/\".",
                                               "Removing \"../Data/a/b/c/\".", "Removing \"../Data/d/\"."}));
    // Read again in log order for the comparison of positions.
    lines = removals();
    auto position = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line); };
    EXPECT_LT(position("Removing \"../Data/a/b/c/\"."), position("Removing \"../Data/a/b/\"."));
    EXPECT_LT(position("Removing \"../Data/a/b/\"."), position("Removing \"../Data/a/\"."));
    EXPECT_TRUE(installation.exists("Data/e/keep.txt"));

    // A directory that ends up empty goes itself.
    std::filesystem::remove(installation.path("Data/e/keep.txt"));
    // With keep.txt gone, e is empty and is removed, and after it Data/ itself, the folder that
    // was passed in.
    UpdateCleanup::removeEmptyDirectories("../Data/");
    EXPECT_EQ(log.count("Removing \"../Data/\"."), 1);
    EXPECT_FALSE(installation.exists("Data"));
}

// Only what this platform's publisher ships is pruned from the programs.
TEST_F(UpdateCleanupTest, UnlistedProgramFilesGoUnlessThePublisherNeverShipsThem) {
    ChecksumCache checksums;
    installation.writeFile("Binaries/Veltrane", test::CHECK_TEXT);
    // Asking for the checksum enters the file in the cache. The cache is all that
    // removeRedundantFiles() is given to tell listed files from unlisted ones.
    checksums.getInstalledChecksum("Binaries/Veltrane");
    installation.writeFile("Binaries/unins000", "u");
    installation.writeFile("Binaries/old/libgone.so", "g");
    // None of these is in the cache, and yet they stay: being unlisted is not enough for a file to
    // be removed.
    for (const char* kept : {"Binaries/VeltraneMaster", "Binaries/VeltraneUpdateSigner", "Binaries/notes.txt",
                             "Binaries/Veltrane.exe", "Tools/VeltraneMaster"}) {
        installation.writeFile(kept, "k");
    }
    installation.writeFile("ModData/mine.txt", "m");
    installation.writeFile("Config/Veltrane.cfg", "c");

    // No Data/ and no Docs/: skipped without a word.
    UpdateCleanup::removeRedundantFiles(checksums);
    EXPECT_EQ(removals(), std::vector<std::string>{"Removing \"../Binaries/old/libgone.so\"."});
    EXPECT_EQ(log.count("Warning"), 0);
    for (const char* kept : {"Binaries/Veltrane", "Binaries/unins000", "Binaries/VeltraneMaster",
                             "Binaries/VeltraneUpdateSigner", "Binaries/notes.txt", "Binaries/Veltrane.exe",
                             "Tools/VeltraneMaster", "ModData/mine.txt", "Config/Veltrane.cfg"}) {
        EXPECT_TRUE(installation.exists(kept)) << kept;
    }
    EXPECT_FALSE(installation.exists("Binaries/old/libgone.so"));
    // Only the data directory is pruned of empty folders.
    EXPECT_TRUE(installation.exists("Binaries/old"));
}

TEST_F(UpdateCleanupTest, TemporaryDirectoryGoesWithItsContents) {
    // There is no Temp/ yet; the call has to accept that without a word.
    UpdateCleanup::removeTemp();
    installation.writeFile("Temp/Binaries/Veltrane", "x");
    installation.writeFile("Temp/Data/a.txt", "x");
    UpdateCleanup::removeTemp();
    EXPECT_FALSE(installation.exists("Temp"));
    // Neither call logs anything, not even the one that deleted files.
    EXPECT_TRUE(log.getLines().empty());
}

}  // namespace
}  // namespace veltrane::shared::core
