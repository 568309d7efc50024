/*
 * Holds the program's name and start path as its callers set them; the file name is derived from
 * the path at each call, so a new path takes effect at once.
 */
#include "Nuvra/System/Executable.h"

#include <boost/filesystem.hpp>

namespace nuvra::system {

Executable::Executable() = default;

Executable::~Executable() = default;

const std::string& Executable::getName() const { return name; }

void Executable::setName(const std::string& name) { this->name = name; }

const std::string& Executable::getPath() const { return path; }

void Executable::setPath(const std::string& path) { this->path = path; }

std::string Executable::getFileName() const { return boost::filesystem::path(path).filename().string(); }

// Drops the directory part first: "bin/tool" is looked up as "tool".
bool Executable::isInWorkingDirectory() const {
    return boost::filesystem::exists(boost::filesystem::current_path() / getFileName());
}

}  // namespace nuvra::system
