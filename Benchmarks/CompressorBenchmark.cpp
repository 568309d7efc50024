// links: NuvraSystem ZLIB::ZLIB
// The file compressor and the file checksum beside zlib's own deflate,
// inflate and crc32 streams over plain reads and writes of the same file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Nuvra/System/CRC.h"
#include "Nuvra/System/Compressor.h"
#include "Support/Comparisons.h"

namespace {

using veltrane::benchmarks::Ratio;

constexpr std::size_t FILE_SIZE = 16 << 20;
// The baselines read and write in the blocks the compressor uses.
constexpr std::size_t BLOCK_SIZE = 256 * 1024;

// A 16 MiB file of words and numbers, about as compressible as game data,
// with its gzip copy; removed when the program ends.
class SampleFiles {
public:
    // The process id in the folder's name keeps two runs at the same time apart. The plain file
    // has to be written before the gzip copy, which is made from it.
    SampleFiles()
        : directory(std::filesystem::temp_directory_path() /
                    ("veltrane-compressor-benchmark-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(directory);
        const char* words[] = {"territory ", "settlement ", "trooper ", "tank ", "bomber ", "turn ", "\n"};
        std::mt19937 random(1);
        std::uniform_int_distribution<int> pick(0, 9);
        std::string text;
        while (text.size() < FILE_SIZE) {
            // Of the ten equally likely draws, 0 to 6 pick a word or the line break and 7 to 9 a
            // number below 100,000, so about three pieces in ten are numbers.
            int choice = pick(random);
            text += choice < 7 ? words[choice] : std::to_string(random() % 100000) + " ";
        }
        // The last piece can run past the end, so the text is cut to the exact size that the byte
        // rates assume.
        text.resize(FILE_SIZE);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the compressor opens the file.
        std::ofstream(plain(), std::ios::binary) << text;
        nuvra::system::Compressor().compressFile(plain(), packed(),
                                                 nuvra::system::Compressor::DEFAULT_COMPRESSION);
    }
    ~SampleFiles() { std::filesystem::remove_all(directory); }

    std::string plain() const { return (directory / "plain").string(); }
    std::string packed() const { return (directory / "plain.gz").string(); }
    // Shared by the compressing and uncompressing benchmarks, each iteration writing it anew, so
    // nothing may rely on its content afterwards.
    std::string output() const { return (directory / "output").string(); }

private:
    std::filesystem::path directory;
};

// The files are made on the first call, which each benchmark makes ahead of its timed loop. Their
// folder goes when the static is destroyed at normal exit.
const SampleFiles& sampleFiles() {
    static SampleFiles files;
    return files;
}

void setBytes(benchmark::State& state) {
    // The uncompressed size, also when the packed file is the input, so that both directions
    // report comparable rates.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(FILE_SIZE));
}

void CompressorCompressFile(benchmark::State& state) {
    const SampleFiles& files = sampleFiles();
    nuvra::system::Compressor compressor;
    for (auto _ : state) {
        compressor.compressFile(files.plain(), files.output(),
                                nuvra::system::Compressor::DEFAULT_COMPRESSION);
    }
    setBytes(state);
}
BENCHMARK(CompressorCompressFile)->Unit(benchmark::kMillisecond);

// Deflates or inflates the source file into the destination file with
// zlib's stream, in blocks read and written with plain system calls.
void runZlibStream(const std::string& sourcePath, const std::string& destinationPath, bool compress) {
    // Zeroed fields select zlib's default allocators, and an avail_in of 0 makes the first pass of
    // the loop read a block.
    z_stream stream{};
    if (compress) {
        // The window bits 31 are 15 for the largest window plus 16 for a gzip header and trailer
        // instead of zlib's own; inflate below must use the same wrapper.
        deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    } else {
        inflateInit2(&stream, 31);
    }
    int source = open(sourcePath.c_str(), O_RDONLY);
    int destination = open(destinationPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<unsigned char> input(BLOCK_SIZE);
    std::vector<unsigned char> output(BLOCK_SIZE);
    int result = Z_OK;
    // Each pass offers an empty output block but reads only once the former input is used up. A
    // block that yields more than 256 KiB is therefore continued over several passes without
    // losing input.
    while (result != Z_STREAM_END) {
        if (stream.avail_in == 0) {
            ssize_t count = read(source, input.data(), input.size());
            stream.next_in = input.data();
            stream.avail_in = count > 0 ? static_cast<uInt>(count) : 0;
        }
        // Still no input after the read means the source has ended. Z_FINISH then makes deflate
        // write out what it holds and the trailer, over as many passes as that takes, until it
        // returns Z_STREAM_END.
        int flush = stream.avail_in == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_out = output.data();
        stream.avail_out = static_cast<uInt>(output.size());
        result = compress ? deflate(&stream, flush) : inflate(&stream, flush);
        // What was produced is the block less the room left: with 200,000 of 262,144 bytes free,
        // 62,144 are written. Z_BUF_ERROR only says that a call could make no progress, so it does
        // not end the loop as the other errors do.
        if (write(destination, output.data(), output.size() - stream.avail_out) < 0 ||
            (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)) {
            break;
        }
    }
    // Reached after a break as well, so zlib's state is released and both descriptors are closed
    // on either way out.
    compress ? deflateEnd(&stream) : inflateEnd(&stream);
    close(source);
    close(destination);
}

void ZlibDeflateStream(benchmark::State& state) {
    const SampleFiles& files = sampleFiles();
    for (auto _ : state) {
        runZlibStream(files.plain(), files.output(), true);
    }
    setBytes(state);
}
BENCHMARK(ZlibDeflateStream)->Unit(benchmark::kMillisecond);

void CompressorUncompressFile(benchmark::State& state) {
    const SampleFiles& files = sampleFiles();
    nuvra::system::Compressor compressor;
    for (auto _ : state) {
        compressor.uncompressFile(files.packed(), files.output());
    }
    setBytes(state);
}
BENCHMARK(CompressorUncompressFile)->Unit(benchmark::kMillisecond);

void ZlibInflateStream(benchmark::State& state) {
    const SampleFiles& files = sampleFiles();
    for (auto _ : state) {
        // Reads the gzip copy that the compressor made, so both inflating benchmarks unpack
        // identical input.
        runZlibStream(files.packed(), files.output(), false);
    }
    setBytes(state);
}
BENCHMARK(ZlibInflateStream)->Unit(benchmark::kMillisecond);

void CRCComputeCRC32(benchmark::State& state) {
    const SampleFiles& files = sampleFiles();
    for (auto _ : state) {
        benchmark::DoNotOptimize(nuvra::system::CRC::computeCRC32(files.plain()));
    }
    setBytes(state);
}
BENCHMARK(CRCComputeCRC32)->Unit(benchmark::kMillisecond);

void ZlibCrc32Stream(benchmark::State& state) {
    const SampleFiles& files = sampleFiles();
    std::vector<unsigned char> block(BLOCK_SIZE);
    for (auto _ : state) {
        int source = open(files.plain().c_str(), O_RDONLY);
        // With a null buffer crc32 returns its starting value; each block's result is then passed
        // back in, which gives the checksum of the whole file.
        uLong checksum = crc32(0, Z_NULL, 0);
        ssize_t count;
        // Ends at 0 for the end of the file and at -1 for an error, so the cast to unsigned sees
        // positive counts only.
        while ((count = read(source, block.data(), block.size())) > 0) {
            checksum = crc32(checksum, block.data(), static_cast<uInt>(count));
        }
        close(source);
        benchmark::DoNotOptimize(checksum);
    }
    setBytes(state);
}
BENCHMARK(ZlibCrc32Stream)->Unit(benchmark::kMillisecond);

// The quoted names are those BENCHMARK derives from the functions, so renaming a function means
// changing its string here too.
const Ratio compression("Compressing a file / zlib's deflate stream", "CompressorCompressFile",
                        "ZlibDeflateStream", 0.95);
const Ratio decompression("Uncompressing a file / zlib's inflate stream", "CompressorUncompressFile",
                          "ZlibInflateStream", 0.95);
const Ratio checksum("CRC-32 of a file / zlib's crc32 stream", "CRCComputeCRC32", "ZlibCrc32Stream", 0.95);

}  // namespace
