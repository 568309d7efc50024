// links: NuvraSystem ZLIB::ZLIB
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "Nuvra/System/CRC.h"
#include "Nuvra/System/Compressor.h"

namespace {

constexpr std::size_t FILE_SIZE = 16 << 20;
constexpr std::size_t BLOCK_SIZE = 16384;

// A 16 MiB file of words and numbers, about as compressible as game data,
// with its gzip copy; removed when the program ends.
class SampleFiles {
public:
    SampleFiles()
        : directory(std::filesystem::temp_directory_path() /
                    ("veltrane-compressor-benchmark-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(directory);
        const char* words[] = {"territory ", "settlement ", "trooper ", "tank ", "bomber ", "turn ", "\n"};
        std::mt19937 random(1);
        std::uniform_int_distribution<int> pick(0, 9);
        std::string text;
        while (text.size() < FILE_SIZE) {
            int choice = pick(random);
            text += choice < 7 ? words[choice] : std::to_string(random() % 100000) + " ";
        }
        text.resize(FILE_SIZE);
        std::ofstream(plain(), std::ios::binary) << text;
        nuvra::system::Compressor().compressFile(plain(), packed(),
                                                 nuvra::system::Compressor::DEFAULT_COMPRESSION);
    }
    ~SampleFiles() { std::filesystem::remove_all(directory); }

    std::string plain() const { return (directory / "plain").string(); }
    std::string packed() const { return (directory / "plain.gz").string(); }
    std::string output() const { return (directory / "output").string(); }

private:
    std::filesystem::path directory;
};

const SampleFiles& sampleFiles() {
    static SampleFiles files;
    return files;
}

void setBytes(benchmark::State& state) {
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

void ZlibGzwrite(benchmark::State& state) {
    const SampleFiles& files = sampleFiles();
    std::array<char, BLOCK_SIZE> block;
    for (auto _ : state) {
        std::ifstream source(files.plain(), std::ios::binary);
        gzFile destination = gzopen(files.output().c_str(), "wb6");
        while (source.read(block.data(), block.size()) || source.gcount() > 0) {
            gzwrite(destination, block.data(), static_cast<unsigned>(source.gcount()));
        }
        gzclose(destination);
    }
    setBytes(state);
}
BENCHMARK(ZlibGzwrite)->Unit(benchmark::kMillisecond);

void CompressorUncompressFile(benchmark::State& state) {
    const SampleFiles& files = sampleFiles();
    nuvra::system::Compressor compressor;
    for (auto _ : state) {
        compressor.uncompressFile(files.packed(), files.output());
    }
    setBytes(state);
}
BENCHMARK(CompressorUncompressFile)->Unit(benchmark::kMillisecond);

void ZlibGzread(benchmark::State& state) {
    const SampleFiles& files = sampleFiles();
    std::array<char, BLOCK_SIZE> block;
    for (auto _ : state) {
        gzFile source = gzopen(files.packed().c_str(), "rb");
        std::ofstream destination(files.output(), std::ios::binary);
        int read;
        while ((read = gzread(source, block.data(), static_cast<unsigned>(block.size()))) > 0) {
            destination.write(block.data(), read);
        }
        gzclose(source);
    }
    setBytes(state);
}
BENCHMARK(ZlibGzread)->Unit(benchmark::kMillisecond);

void CRCComputeCRC32(benchmark::State& state) {
    const SampleFiles& files = sampleFiles();
    for (auto _ : state) {
        benchmark::DoNotOptimize(nuvra::system::CRC::computeCRC32(files.plain()));
    }
    setBytes(state);
}
BENCHMARK(CRCComputeCRC32)->Unit(benchmark::kMillisecond);

void ZlibCrc32OfWholeFile(benchmark::State& state) {
    const SampleFiles& files = sampleFiles();
    for (auto _ : state) {
        std::ifstream source(files.plain(), std::ios::binary);
        std::string contents(FILE_SIZE, '\0');
        source.read(contents.data(), static_cast<std::streamsize>(contents.size()));
        benchmark::DoNotOptimize(
            crc32(0, reinterpret_cast<const Bytef*>(contents.data()), static_cast<uInt>(contents.size())));
    }
    setBytes(state);
}
BENCHMARK(ZlibCrc32OfWholeFile)->Unit(benchmark::kMillisecond);

}  // namespace
