#pragma once

#include <string>

namespace veltrane::test {

// A fresh folder below the system's temporary directory, removed with all its
// contents when the object goes.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::string& getPath() const { return path; }
    // The path of a file or folder inside, joined with one "/".
    std::string operator/(const std::string& relative) const;

    void writeFile(const std::string& relative, const std::string& contents) const;
    std::string readFile(const std::string& relative) const;
    bool exists(const std::string& relative) const;

private:
    std::string path;
};

// Reads a whole file; the empty text when it cannot be opened.
std::string readWholeFile(const std::string& path);
void writeWholeFile(const std::string& path, const std::string& contents);

}  // namespace veltrane::test
