/*
 * Makes a uniquely named folder, resolves relative paths below it and deletes the whole tree at
 * the end. The member functions for files build the full path and leave the reading and writing to
 * the two free functions, which work on any path.
 */
#include "Support/TemporaryDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace veltrane::test {

TemporaryDirectory::TemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veltrane-test-XXXXXX").string();
    // mkdtemp replaces the six X in the string itself, so it needs a writable buffer, and
    // afterwards pattern holds the real path.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("Could not create a temporary directory.");
    }
    path = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
    // With an error code given, a failed removal is reported there rather than thrown out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string TemporaryDirectory::operator/(const std::string& relative) const {
    return path + "/" + relative;
}

void TemporaryDirectory::writeFile(const std::string& relative, const std::string& contents) const {
    std::filesystem::path target = std::filesystem::path(path) / relative;
    // Writing "a/b.txt" makes the folder "a" first.
    std::filesystem::create_directories(target.parent_path());
    writeWholeFile(target.string(), contents);
}

std::string TemporaryDirectory::readFile(const std::string& relative) const {
    return readWholeFile(*this / relative);
}

bool TemporaryDirectory::exists(const std::string& relative) const {
    return std::filesystem::exists(*this / relative);
}

std::string readWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

void writeWholeFile(const std::string& path, const std::string& contents) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << contents;
}

}  // namespace veltrane::test
