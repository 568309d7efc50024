#pragma once

#include <boost/filesystem.hpp>
#include <string>

namespace nuvra::core {

// Lists the regular files directly inside one directory, in the order the
// system gives them. A missing directory lists nothing.
class FileScanner {
public:
    explicit FileScanner(const std::string& directory);

    bool hasNext() const;
    // The next regular file; all four outputs empty when none is left.
    // The path is the directory as given, one "/" and the file name.
    void getNext(std::string& fileName, std::string& path, std::string& stem, std::string& extension);

private:
    void skipToRegularFile();
    void advance();

    std::string directory;
    boost::filesystem::directory_iterator current;
    boost::filesystem::directory_iterator end;
};

}  // namespace nuvra::core
