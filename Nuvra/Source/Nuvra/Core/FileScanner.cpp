#include "Nuvra/Core/FileScanner.h"

namespace nuvra::core {

FileScanner::FileScanner(const std::string& directory) : directory(directory) {
    boost::system::error_code error;
    // A relative directory is tested against the working directory and listed as given.
    if (boost::filesystem::is_directory(directory, error)) {
        current = boost::filesystem::directory_iterator(directory, error);
    }
    if (error) {
        current = end;
    }
}

bool FileScanner::hasNext() const { return current != end; }

void FileScanner::advance() {
    boost::system::error_code error;
    current.increment(error);
    if (error) {
        current = end;
    }
}

void FileScanner::skipToRegularFile() {
    boost::system::error_code error;
    while (current != end && !boost::filesystem::is_regular_file(current->path(), error)) {
        advance();
    }
}

void FileScanner::getNext(std::string& fileName, std::string& path, std::string& stem,
                          std::string& extension) {
    fileName.clear();
    path.clear();
    stem.clear();
    extension.clear();
    skipToRegularFile();
    if (current == end) {
        return;
    }
    fileName = current->path().filename().string();
    path = directory;
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    path += fileName;
    // Split by hand: a file ".png" has an empty stem and the extension ".png".
    const auto dot = fileName.rfind('.');
    stem = fileName.substr(0, dot);
    if (dot != std::string::npos) {
        extension = fileName.substr(dot);
    }
    advance();
}

}  // namespace nuvra::core
