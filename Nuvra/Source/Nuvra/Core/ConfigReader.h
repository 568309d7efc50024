#pragma once

#include <istream>
#include <memory>
#include <string>

#include "Nuvra/Core/Medium.h"

namespace nuvra::core {

// Reads lines of "key = value" with "//" comments and "[section]" headers,
// from a file or from a copy of a memory block. Nothing is trimmed.
class ConfigReader : public Medium {
public:
    explicit ConfigReader(const std::string& fileName);
    // The bytes are copied at once; the block need not outlive the constructor.
    ConfigReader(const void* data, unsigned int size);
    virtual ~ConfigReader();

    // A file medium whose file is open; never a memory block.
    bool isOpen() const;
    // Neither the end of the input nor an error met yet.
    bool isGood() const;

    // The next entry with the section it stands in and its key split into a
    // name and a trailing number; all five empty once the input is used up.
    void getNextEntry(std::string& key, std::string& value, std::string& section, std::string& name,
                      std::string& index);

    // The next line as it is, without its line end (and a file's carriage
    // return before it); false once the input is used up. For texts whose
    // lines are read without the sections and entries of a settings file.
    bool readLine(std::string& line);

    static void parseEntry(const std::string& line, std::string& key, std::string& value, std::string& name,
                           std::string& index);
    // The text between "[" and "]" of a line of at least three characters; else empty.
    static void parseSection(const std::string& line, std::string& section);

private:
    std::unique_ptr<std::istream> stream;
    std::string currentSection;
};

// Cuts the text before the first occurrence of the marker.
void truncateAt(std::string& text, const std::string& marker);

}  // namespace nuvra::core
