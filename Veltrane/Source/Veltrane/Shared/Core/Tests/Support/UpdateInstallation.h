#pragma once

#include <filesystem>
#include <string>

#include "Support/TemporaryDirectory.h"

namespace veltrane::shared::core::test {

// A temporary installation with Binaries/ and Logs/, whose Binaries/ is the
// working directory while the object lives, as it is for the programs.
// Paths are relative to the installation root.
class UpdateInstallation {
public:
    UpdateInstallation() : previousDirectory(std::filesystem::current_path()) {
        std::filesystem::create_directories(root / "Binaries");
        std::filesystem::create_directories(root / "Logs");
        std::filesystem::current_path(root / "Binaries");
    }
    ~UpdateInstallation() { std::filesystem::current_path(previousDirectory); }
    UpdateInstallation(const UpdateInstallation&) = delete;
    UpdateInstallation& operator=(const UpdateInstallation&) = delete;

    std::string path(const std::string& relative) const { return root / relative; }
    void writeFile(const std::string& relative, const std::string& contents) const {
        root.writeFile(relative, contents);
    }
    std::string readFile(const std::string& relative) const { return root.readFile(relative); }
    bool exists(const std::string& relative) const { return root.exists(relative); }
    void createDirectory(const std::string& relative) const {
        std::filesystem::create_directories(root / relative);
    }

private:
    veltrane::test::TemporaryDirectory root;
    std::filesystem::path previousDirectory;
};

// The file lists an update check fetches, data and program files.
inline const std::string GENERIC_LIST = "Generic.4.fl";
inline const std::string PROGRAM_LIST = "Linux-x86_64.4.fl";

// The nine characters whose CRC-32 is the check value of the standard.
inline const std::string CHECK_TEXT = "123456789";
inline const std::string CHECK_CHECKSUM = "3421780262";

}  // namespace veltrane::shared::core::test
