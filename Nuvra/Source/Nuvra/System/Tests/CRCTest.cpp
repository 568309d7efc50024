/*
 * Compares the checksum of files written to a temporary directory with known values and with what
 * zlib computes in memory. The sizes lie at and just past block boundaries, where a chunked reader
 * could drop or repeat bytes. Unreadable paths must give 0 and one warning.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include "Nuvra/Core/Tests/CapturedLog.h"
#include "Nuvra/System/CRC.h"
#include "Nuvra/System/Tests/RandomBytes.h"
#include "Support/TemporaryDirectory.h"

namespace nuvra::system {
namespace {

using nuvra::core::test::CapturedLog;
using nuvra::system::test::randomBytes;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;

// Runs the whole string through zlib in one call, so the result does not depend on how a file is
// split into blocks.
uint32_t zlibChecksum(const std::string& bytes) {
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

TEST(CRCTest, ChecksumOfAFileIsTheStandardCRC32OfItsContents) {
    veltrane::test::TemporaryDirectory directory;
    // The larger entries call randomBytes() twice with the same size and rely on getting the same
    // bytes both times.
    const struct {
        std::string contents;
        uint32_t expected;
    } cases[] = {
        {"123456789", 0xCBF43926u},
        {"", 0u},
        {std::string(1, '\0'), 0xD202EF8Du},
        {randomBytes(16384), zlibChecksum(randomBytes(16384))},
        {randomBytes(16385), zlibChecksum(randomBytes(16385))},
        {randomBytes(3 * 16384), zlibChecksum(randomBytes(3 * 16384))},
        // Around the size of the blocks it reads.
        {randomBytes(256 * 1024), zlibChecksum(randomBytes(256 * 1024))},
        {randomBytes(2 * 256 * 1024 + 1), zlibChecksum(randomBytes(2 * 256 * 1024 + 1))},
    };
    CapturedLog log;
    for (const auto& entry : cases) {
        directory.writeFile("file", entry.contents);
        EXPECT_EQ(CRC::computeCRC32(directory / "file"), entry.expected) << entry.contents.size();
    }
    // An empty file also gives 0, so only the silent log tells it from a failure.
    EXPECT_TRUE(log.getEntries().empty());
}

TEST(CRCTest, FileThatCannotBeReadGivesZeroAndAWarning) {
    veltrane::test::TemporaryDirectory directory;
    // A directory exists but has to fail with the same message as a missing file.
    for (const std::string& path : {directory / "missing", directory.getPath()}) {
        CapturedLog log;
        EXPECT_EQ(CRC::computeCRC32(path), 0u);
        EXPECT_THAT(log.getEntries(),
                    ElementsAre(AllOf(HasSubstr("::computeCRC32("),
                                      EndsWith(": Warning: Could not open \"" + path + "\"."))));
    }
}

}  // namespace
}  // namespace nuvra::system
