#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "Support/BuildPaths.h"

namespace veltrane::benchmarks {

// The programs read their data from "../Data/": the benchmark runs in a
// folder beside a link to the repository's, named after its purpose.
class DataFolder {
public:
    explicit DataFolder(const std::string& purpose)
        : root(std::filesystem::temp_directory_path() /
               ("veltrane-" + purpose + "-benchmark-" + std::to_string(getpid()))),
          previous(std::filesystem::current_path()) {
        std::filesystem::create_directories(root / "Binaries");
        std::filesystem::create_directory_symlink(test::sourcePath("Data"), root / "Data");
        std::filesystem::current_path(root / "Binaries");
    }
    ~DataFolder() {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(root);
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

private:
    std::filesystem::path root;
    std::filesystem::path previous;
};

}  // namespace veltrane::benchmarks
