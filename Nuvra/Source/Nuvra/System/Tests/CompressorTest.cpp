/*
 * Packs files to gzip and back through a Compressor and checks the results against the gzip
 * program and against zlib called directly. Inputs range from empty to several megabytes and from
 * random to highly repetitive. Failures are reported through the log rather than to the caller, so
 * the tests read the captured entries, and they reuse one Compressor to show that nothing lingers
 * from an earlier file.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Nuvra/Core/Tests/CapturedLog.h"
#include "Nuvra/System/Compressor.h"
#include "Nuvra/System/Tests/RandomBytes.h"
#include "Support/ChildProcess.h"
#include "Support/TemporaryDirectory.h"

namespace nuvra::system {
namespace {

using nuvra::core::test::CapturedLog;
using nuvra::system::test::randomBytes;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using veltrane::test::readWholeFile;
using veltrane::test::TemporaryDirectory;

// Appends whole sentences until there are at least count bytes, then cuts to exactly count. The
// repetition makes the text compress well, unlike random bytes.
std::string repeatedText(std::size_t count) {
    std::string text;
    while (text.size() < count) {
        text += "The front holds at the river crossing. ";
    }
    text.resize(count);
    return text;
}

// What gzip itself makes of a file.
std::string gunzip(const std::string& path) {
    // With -dc gzip writes the unpacked bytes to standard output and leaves the file in place.
    veltrane::test::ChildProcess gzip("/bin/gzip", {"-dc", path});
    EXPECT_EQ(gzip.wait(), 0);
    return gzip.getStandardOutput();
}

// zlib's own one-shot deflate in gzip framing.
std::string zlibGzip(const std::string& bytes, int level) {
    // Zeroing the stream leaves the allocator hooks null, which makes zlib use its own.
    z_stream stream{};
    // The window argument 31 is 15 for the 32 KB window plus 16, which asks zlib for a gzip header
    // and trailer.
    EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The single Z_FINISH call below can only end the stream if the buffer holds all the output,
    // hence the upper bound plus some spare bytes.
    std::string output(deflateBound(&stream, bytes.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = static_cast<uInt>(output.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // Cuts off the unused end of the buffer, and reads total_out before the stream is released.
    output.resize(stream.total_out);
    deflateEnd(&stream);
    return output;
}

TEST(CompressorTest, FilesRoundTripThroughGzipFiles) {
    TemporaryDirectory directory;
    const std::string cases[] = {
        "",
        randomBytes(16384),
        randomBytes(3 * 16384 + 1),
        // Around the size of the blocks it reads and writes.
        randomBytes(256 * 1024),
        randomBytes(2 * 256 * 1024 + 1),
        randomBytes(1 << 20),
        repeatedText(1 << 20),
        std::string(4 << 20, '\0'),
    };
    CapturedLog log;
    Compressor compressor;
    for (const std::string& contents : cases) {
        directory.writeFile("source", contents);
        compressor.compressFile(directory / "source", directory / "packed.gz",
                                Compressor::DEFAULT_COMPRESSION);
        EXPECT_EQ(compressor.getProgress(), 100u);
        std::string packed = directory.readFile("packed.gz");
        // The two gzip identification bytes, then 8 for the deflate method.
        EXPECT_EQ(packed.substr(0, 3), "\x1f\x8b\x08");
        // An independent reader has to accept the file, since a mistake shared by both directions
        // would survive the round trip below.
        EXPECT_EQ(gunzip(directory / "packed.gz"), contents) << contents.size();
        if (contents.empty()) {
            // Nothing but framing remains: a 10-byte header, 2 bytes for an empty deflate block
            // and an 8-byte trailer.
            EXPECT_EQ(packed.size(), 20u);
        }

        compressor.uncompressFile(directory / "packed.gz", directory / "unpacked");
        EXPECT_EQ(compressor.getProgress(), 100u);
        EXPECT_EQ(directory.readFile("unpacked"), contents) << contents.size();
    }
    EXPECT_TRUE(log.getEntries().empty());
}

TEST(CompressorTest, DefaultLevelGivesZlibsLevelSixBytes) {
    TemporaryDirectory directory;
    // A compressible part followed by an incompressible one makes the outputs of different levels
    // easier to tell apart.
    std::string contents = repeatedText(100000) + randomBytes(50000);
    directory.writeFile("source", contents);
    Compressor compressor;
    compressor.compressFile(directory / "source", directory / "packed.gz", Compressor::DEFAULT_COMPRESSION);
    // Equality covers the header too. zlib writes no file name and a zero time by default, so a
    // Compressor that stored either would fail here.
    EXPECT_EQ(directory.readFile("packed.gz"), zlibGzip(contents, 6));
    compressor.compressFile(directory / "source", directory / "best.gz", Compressor::BEST_COMPRESSION);
    EXPECT_EQ(directory.readFile("best.gz"), zlibGzip(contents, 9));
}

TEST(CompressorTest, BytesAfterTheFirstMemberAreNotData) {
    TemporaryDirectory directory;
    std::string contents = repeatedText(70000);
    directory.writeFile("source", contents);
    CapturedLog log;
    Compressor compressor;
    compressor.compressFile(directory / "source", directory / "packed.gz", Compressor::DEFAULT_COMPRESSION);
    // The padding is no second gzip member, so unpacking has to stop at the end of the first
    // without treating the rest as an error.
    directory.writeFile("padded.gz", directory.readFile("packed.gz") + std::string(5000, 'x'));
    compressor.uncompressFile(directory / "padded.gz", directory / "unpacked");
    EXPECT_EQ(directory.readFile("unpacked"), contents);
    // The output is complete, yet progress must stay below 100, unlike for a file that ends with
    // its member.
    EXPECT_LT(compressor.getProgress(), 100u);
    EXPECT_TRUE(log.getEntries().empty());
}

TEST(CompressorTest, FailuresWarnWithBothPathsAndLeaveTheCompressorUsable) {
    TemporaryDirectory directory;
    directory.writeFile("plain.txt", "not gzip data at all\n");
    directory.writeFile("source", randomBytes(100000));
    Compressor compressor;
    compressor.compressFile(directory / "source", directory / "packed.gz", Compressor::DEFAULT_COMPRESSION);
    std::string packed = directory.readFile("packed.gz");
    directory.writeFile("truncated.gz", packed.substr(0, packed.size() / 2));
    // Replaces bytes 40 to 239 and keeps the length. The 10-byte header stays intact, so the
    // damage shows only while the data is being unpacked.
    directory.writeFile("corrupt.gz", packed.substr(0, 40) + std::string(200, '\x55') + packed.substr(240));
    directory.writeFile("empty.gz", "");

    // The cases fail at different stages. On Linux /dev/full opens normally but refuses every
    // write, and a directory can be opened as a source but not read.
    const struct {
        bool compress;
        std::string source;
        std::string destination;
    } cases[] = {
        {false, directory / "plain.txt", directory / "out1"},
        {false, directory / "truncated.gz", directory / "out2"},
        {false, directory / "corrupt.gz", directory / "out3"},
        {false, directory / "empty.gz", directory / "out4"},
        {false, directory / "missing.gz", directory / "out5"},
        {true, directory / "source", directory.getPath()},
        {true, directory / "source", "/dev/full"},
        {true, directory / "missing", directory / "out6"},
        {true, directory.getPath(), directory / "out7"},
    };
    for (const auto& entry : cases) {
        // A new log for each case lets the check below demand exactly one entry, from the method
        // that was called.
        CapturedLog log;
        std::string warning = std::string(entry.compress ? "Could not compress" : "Could not uncompress") +
                              " \"" + entry.source + "\" to \"" + entry.destination + "\".";
        if (entry.compress) {
            compressor.compressFile(entry.source, entry.destination, Compressor::DEFAULT_COMPRESSION);
        } else {
            compressor.uncompressFile(entry.source, entry.destination);
        }
        EXPECT_THAT(log.getEntries(),
                    ElementsAre(AllOf(HasSubstr(entry.compress ? "::compressFile(" : "::uncompressFile("),
                                      EndsWith(": Warning: " + warning))));
    }
    // A failed unpacking still leaves its destination file behind, so its existence is no sign of
    // success.
    EXPECT_TRUE(directory.exists("out1"));

    // The same object has been through all the failures above and must still unpack a good file.
    compressor.uncompressFile(directory / "packed.gz", directory / "unpacked");
    EXPECT_EQ(directory.readFile("unpacked"), directory.readFile("source"));
}

}  // namespace
}  // namespace nuvra::system
