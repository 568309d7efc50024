/*
 * Turns the lines of a file or of a memory copy into entries, one per call. getNextEntry pulls
 * lines through readLine, cuts comments, remembers a section header for the entries after it and
 * hands any other nonempty line to parseEntry. The stream position and the current section carry
 * over between calls, so a header taken by a direct readLine does not change the section.
 */
#include "Nuvra/Core/ConfigReader.h"

#include <fstream>
#include <sstream>

#include "Nuvra/Core/StringTokenizer.h"

namespace nuvra::core {

ConfigReader::ConfigReader(const std::string& fileName)
    : Medium(fileName), stream(std::make_unique<std::ifstream>(fileName)) {}

// With size 0 the stream gets an empty string without reading through the pointer.
ConfigReader::ConfigReader(const void* data, unsigned int size)
    : Medium(data, size),
      stream(std::make_unique<std::istringstream>(
          size == 0 ? std::string() : std::string(static_cast<const char*>(data), size))) {}

ConfigReader::~ConfigReader() = default;

bool ConfigReader::isOpen() const {
    // The type is tested first because the cast holds only for a file medium; a memory block has a
    // string stream here.
    return getType() == FILE && static_cast<const std::ifstream&>(*stream).is_open();
}

bool ConfigReader::isGood() const { return stream->good(); }

bool ConfigReader::readLine(std::string& line) {
    // A last line without a line end is still returned, although reading it sets the end-of-file
    // state; the call after it then gives false.
    if (!stream->good() || !std::getline(*stream, line)) {
        return false;
    }
    // Files may come with Windows line ends; the carriage return goes with the
    // line feed, a lone one at the very end stays.
    if (getType() == FILE && !stream->eof() && !line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return true;
}

void ConfigReader::getNextEntry(std::string& key, std::string& value, std::string& section, std::string& name,
                                std::string& index) {
    key.clear();
    value.clear();
    section.clear();
    name.clear();
    index.clear();
    std::string line;
    while (readLine(line)) {
        // Spaces before the marker stay: "a = 1 // x" becomes "a = 1 ". A line that starts with
        // the marker becomes empty and is skipped.
        truncateAt(line, "//");
        if (line.empty()) {
            continue;
        }
        std::string header;
        parseSection(line, header);
        if (!header.empty()) {
            currentSection = header;
            continue;
        }
        parseEntry(line, key, value, name, index);
        section = currentSection;
        return;
    }
}

// Name and index are written only when the key splits, so a caller must clear them beforehand, as
// getNextEntry does.
void ConfigReader::parseEntry(const std::string& line, std::string& key, std::string& value,
                              std::string& name, std::string& index) {
    StringTokenizer tokenizer(line, " = ");
    key = tokenizer.nextToken();
    value = tokenizer.nextToken();
    auto digits = key.size();
    // Walks back over the trailing digits: for "item12" the position goes from 6 to 4, giving
    // "item" and "12"; for "12" it reaches 0 and nothing is split.
    while (digits > 0 && key[digits - 1] >= '0' && key[digits - 1] <= '9') {
        --digits;
    }
    // An index needs digits at the end and something other than digits before them.
    if (digits > 0 && digits < key.size()) {
        name = key.substr(0, digits);
        index = key.substr(digits);
    }
}

void ConfigReader::parseSection(const std::string& line, std::string& section) {
    section.clear();
    if (line.size() >= 3 && line.front() == '[' && line.back() == ']') {
        section = line.substr(1, line.size() - 2);
    }
}

void truncateAt(std::string& text, const std::string& marker) {
    const auto found = text.find(marker);
    if (found != std::string::npos) {
        text.erase(found);
    }
}

}  // namespace nuvra::core
