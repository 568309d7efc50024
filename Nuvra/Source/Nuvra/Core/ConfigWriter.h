#pragma once

#include <filesystem>
#include <string>

#include "Nuvra/Core/FileReplacement.h"

namespace nuvra::core {

// Writes "key = value" lines, with a "[section]" header whenever the section
// changes. Entries of the empty section written first get no header. The
// lines replace the file as a whole in close, so a failure on the way (a full
// disk) leaves the old file as it was.
class ConfigWriter {
public:
    // The permissions are those of the new file; with none, the old file's.
    explicit ConfigWriter(const std::string& fileName,
                          std::filesystem::perms permissions = std::filesystem::perms::unknown);

    bool isOpen() const;
    // False once anything failed.
    bool isGood() const;

    void writeEntry(const std::string& key, const std::string& value, const std::string& section);
    // Puts the lines in place of the file; false, the file unchanged, when
    // that failed (getError says why). A writer never closed changes nothing.
    bool close();
    const std::string& getError() const;

private:
    void writeLine(const std::string& line);

    FileReplacement file;
    std::string currentSection;
    bool good;
};

}  // namespace nuvra::core
