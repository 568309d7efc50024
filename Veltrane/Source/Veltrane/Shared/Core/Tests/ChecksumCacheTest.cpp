/*
 * Checks how the checksum cache parses its file, when it computes a checksum and which entries it
 * writes back. Paths start from the working directory, which is the installation's Binaries/
 * unless a test changes it: the cache is then "../Logs/Checksums.cache", with the caller's prefix
 * put before it.
 */
#include <gtest/gtest.h>

#include <boost/lexical_cast.hpp>
#include <map>
#include <optional>

#include "Nuvra/Core/SingletonManager.h"
#include "Veltrane/Shared/Core/ChecksumCache.h"
#include "Veltrane/Shared/Core/Tests/LogCapture.h"
#include "Veltrane/Shared/Core/Tests/Support/UpdateInstallation.h"
#include "Veltrane/Shared/Core/Updater.h"

namespace veltrane::shared::core {
namespace {

using Entries = std::map<std::string, unsigned int>;

class ChecksumCacheTest : public ::testing::Test {
protected:
    void TearDown() override { nuvra::core::SingletonManager::getInstance().destroyAll(); }

    test::UpdateInstallation installation;
    test::LogCapture log;
    ChecksumCache cache;
};

TEST_F(ChecksumCacheTest, ReadsEntriesAndComments) {
    // Nothing means the text throws boost::bad_lexical_cast.
    const std::pair<std::string, std::optional<Entries>> cases[] = {
        {"Data/A.txt = 5//x\n", Entries{{"Data/A.txt", 5}}},
        {"Data/A.txt = 5 //x\n", std::nullopt},
        {"// a comment only\n\nData/B.txt = 3421780262\n", Entries{{"Data/B.txt", 3421780262u}}},
        {"Data/A.txt = 1\nData/A.txt = 2\n", Entries{{"Data/A.txt", 2}}},
        {"Data/A.txt = 1\nData/C.txt = 9", Entries{{"Data/A.txt", 1}, {"Data/C.txt", 9}}},
        {"Data/A.txt\n", std::nullopt},
        {"Data/A.txt = -\n", std::nullopt},
    };
    // The value ends at "//", so "5//x" gives 5, while "5 //x" leaves "5 " with a blank that
    // lexical_cast refuses. The last of two lines for one path counts, and a final line needs no
    // line break. A path without "=" and a lone "-" give no number and throw.
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        installation.writeFile("Logs/Checksums.cache", text);
        // Each text gets its own cache, so no entry of an earlier case can count.
        ChecksumCache read;
        if (expected) {
            read.read("");
            EXPECT_EQ(read.getEntries(), *expected);
        } else {
            EXPECT_THROW(read.read(""), boost::bad_lexical_cast);
        }
    }
    EXPECT_TRUE(log.getLines().empty());
}

TEST_F(ChecksumCacheTest, MissingFileIsAWarningAndKeepsTheEntries) {
    installation.writeFile("Data/a.txt", test::CHECK_TEXT);
    // Puts in one entry that the failed read below must not lose.
    cache.getInstalledChecksum("Data/a.txt");
    cache.read("");
    EXPECT_EQ(log.count("ChecksumCache::read", "Warning: Could not open \"../Logs/Checksums.cache\"."), 1);
    EXPECT_EQ(cache.getEntries(), (Entries{{"Data/a.txt", 3421780262u}}));

    // The prefix reaches the installation's cache from a folder below Binaries/.
    installation.writeFile("Logs/Checksums.cache", "Data/b.txt = 4\n");
    installation.createDirectory("Binaries/Temp");
    // Relative to Binaries/, so from here the cache is at "../../Logs/Checksums.cache", which
    // takes the prefix "../".
    std::filesystem::current_path("Temp");
    cache.read("../");
    EXPECT_TRUE(cache.contains("Data/b.txt"));
}

TEST_F(ChecksumCacheTest, InstalledChecksumsAreComputedOnceAndMissingFilesAreNotKept) {
    installation.writeFile("Data/a.txt", test::CHECK_TEXT);
    EXPECT_EQ(cache.getInstalledChecksum("Data/a.txt"), 3421780262u);
    // Changes the file behind the cache's back: the same number afterwards shows that it was not
    // computed again.
    installation.writeFile("Data/a.txt", "changed");
    EXPECT_EQ(cache.getInstalledChecksum("Data/a.txt"), 3421780262u);
    // Zero is the answer for a missing file. It is not kept as an entry, so it cannot hide a file
    // that appears later.
    EXPECT_EQ(cache.getInstalledChecksum("Data/missing.txt"), 0u);
    EXPECT_FALSE(cache.contains("Data/missing.txt"));
}

TEST_F(ChecksumCacheTest, WritesListedPathsInByteOrder) {
    installation.writeFile("Logs/Checksums.cache", "Data/a.txt = 1\nData/B.txt = 2\nData/old.txt = 3\n");
    cache.read("");
    // "Data/old.txt" has an entry but is not listed, and "Data/never-hashed.txt" is listed but has
    // no entry, so neither gets a line. In byte order "B" (66) comes before "a" (97).
    cache.write({"Data/a.txt", "Data/B.txt", "Data/never-hashed.txt"});
    EXPECT_EQ(installation.readFile("Logs/Checksums.cache"), "Data/B.txt = 2\nData/a.txt = 1\n");

    // Without its folder the file cannot be opened for writing, which must end in a warning and
    // not an exception.
    std::filesystem::remove_all(installation.path("Logs"));
    cache.write({"Data/a.txt"});
    EXPECT_EQ(
        log.count("ChecksumCache::write", "Warning: Could not open \"../Logs/Checksums.cache\" for writing."),
        1);
}

TEST_F(ChecksumCacheTest, RemovingTheCacheTellsWhetherOneWasThere) {
    EXPECT_FALSE(Updater::removeCache(""));
    installation.writeFile("Logs/Checksums.cache", "Data/a.txt = 1\n");
    EXPECT_TRUE(Updater::removeCache(""));
    EXPECT_FALSE(installation.exists("Logs/Checksums.cache"));

    installation.writeFile("Logs/Checksums.cache", "Data/a.txt = 1\n");
    installation.createDirectory("Binaries/Temp");
    std::filesystem::current_path("Temp");
    EXPECT_TRUE(Updater::removeCache("../"));
    EXPECT_FALSE(installation.exists("Logs/Checksums.cache"));
    // Finding no cache to remove is told by the return value alone, without a warning.
    EXPECT_TRUE(log.getLines().empty());
}

}  // namespace
}  // namespace veltrane::shared::core
