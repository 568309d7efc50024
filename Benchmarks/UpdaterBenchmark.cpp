// links: VeltraneSharedCore VeltraneUpdateHostStandIn VeltraneTestSupport ZLIB::ZLIB
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Veltrane/Shared/Core/Tests/Support/UpdateHostStandIn.h"
#include "Veltrane/Shared/Core/Tests/Support/UpdateSigningKeys.h"
#include "Veltrane/Shared/Core/UpdateSignature.h"
#include "Veltrane/Shared/Core/Updater.h"

// The update check of an installation of 2,000 data files of 64 KiB: with no
// checksum cache (every file hashed, as at a first start) and with a warm one
// (as at every later start), beside zlib's crc32 over the same bytes held in
// memory, the least any check that hashes the files can cost. The list is
// signed, as a publisher's is, and its signature checked each time.
namespace {

namespace fs = std::filesystem;
using veltrane::shared::core::Updater;

constexpr int FILE_COUNT = 2000;
constexpr std::size_t FILE_SIZE = 64 * 1024;
const std::string LIST_NAME = "Generic.4.fl";

// A temporary installation whose Binaries/ is the working directory, and a
// local host that serves its file list.
class Installation {
public:
    Installation() {
        std::string pattern = (fs::temp_directory_path() / "veltrane-benchmark-XXXXXX").string();
        root = mkdtemp(pattern.data());
        fs::create_directories(root / "Binaries");
        fs::create_directories(root / "Logs");
        fs::create_directories(root / "Data");
        fs::create_directories(root / "Host");
        fs::create_directories(root / "Config");
        std::mt19937 random(7);
        std::ofstream list(root / "Host" / LIST_NAME, std::ios::binary);
        list << "Host = http://127.0.0.1\nURI = /.updater/Generic/\n";
        for (int index = 0; index < FILE_COUNT; ++index) {
            std::string bytes(FILE_SIZE, '\0');
            for (char& byte : bytes) {
                byte = static_cast<char>(random());
            }
            std::string key = "Data/File" + std::to_string(index) + ".bin";
            std::ofstream(root / key, std::ios::binary) << bytes;
            list << key << " = " << crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), FILE_SIZE) << "\n";
            contents.push_back(std::move(bytes));
        }
        list.close();
        veltrane::shared::core::UpdateSignature::append((root / "Host" / LIST_NAME).string(),
                                                        keys.getPrivateKey());
        fs::copy_file(keys.getPublicKey(), root / "Config" / "UpdateKey.pem");
        previousDirectory = fs::current_path();
        fs::current_path(root / "Binaries");
        host = std::make_unique<veltrane::shared::core::test::UpdateHostStandIn>((root / "Host").string(), 0);
    }

    ~Installation() {
        host.reset();
        fs::current_path(previousDirectory);
        fs::remove_all(root);
    }

    bool check(Updater& updater) const {
        return updater.checkFileList("http://127.0.0.1", LIST_NAME, "/", host->getPort());
    }

    std::vector<std::string> contents;

private:
    veltrane::shared::core::test::UpdateSigningKeys keys;
    fs::path root;
    fs::path previousDirectory;
    std::unique_ptr<veltrane::shared::core::test::UpdateHostStandIn> host;
};

Installation& installation() {
    static Installation instance;
    return instance;
}

void setBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * FILE_COUNT * FILE_SIZE);
}

void BM_CheckFileListWithoutCache(benchmark::State& state) {
    Installation& tree = installation();
    for (auto _ : state) {
        Updater updater;
        if (!tree.check(updater)) {
            state.SkipWithError("The file list could not be fetched.");
            break;
        }
        benchmark::DoNotOptimize(updater.getListedFiles().size());
    }
    setBytes(state);
}
BENCHMARK(BM_CheckFileListWithoutCache)->Unit(benchmark::kMillisecond);

void BM_CheckFileListWithWarmCache(benchmark::State& state) {
    Installation& tree = installation();
    {
        Updater first;
        tree.check(first);
        first.getChecksums().write(first.getListedFiles());
    }
    for (auto _ : state) {
        Updater updater;
        updater.getChecksums().read("");
        if (!tree.check(updater) || updater.isUpdateDetected()) {
            state.SkipWithError("The warm check did not match the installation.");
            break;
        }
    }
    setBytes(state);
}
BENCHMARK(BM_CheckFileListWithWarmCache)->Unit(benchmark::kMillisecond);

void BM_ZlibCrc32InMemory(benchmark::State& state) {
    const std::vector<std::string>& contents = installation().contents;
    for (auto _ : state) {
        uLong total = 0;
        for (const std::string& bytes : contents) {
            total ^= crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
        }
        benchmark::DoNotOptimize(total);
    }
    setBytes(state);
}
BENCHMARK(BM_ZlibCrc32InMemory)->Unit(benchmark::kMillisecond);

}  // namespace
