#pragma once

#include <fstream>
#include <string>

namespace nuvra::core {

// Writes "key = value" lines, with a "[section]" header whenever the section
// changes. Entries of the empty section written first get no header.
class ConfigWriter {
public:
    // Creates or empties the file.
    explicit ConfigWriter(const std::string& fileName);

    bool isOpen() const;
    bool isGood() const;

    void writeEntry(const std::string& key, const std::string& value, const std::string& section);

private:
    void writeLine(const std::string& line);

    std::ofstream stream;
    std::string currentSection;
};

}  // namespace nuvra::core
