/*
 * Formats entries into lines that a FileReplacement gathers, and commits them together in close.
 * The section of the last entry is remembered to decide when a header is due.
 */
#include "Nuvra/Core/ConfigWriter.h"

namespace nuvra::core {

// Members are initialised in declaration order, so the file has been opened before its state is
// read into the flag.
ConfigWriter::ConfigWriter(const std::string& fileName, std::filesystem::perms permissions)
    : file(fileName, permissions), good(file.isOpen()) {}

bool ConfigWriter::isOpen() const { return file.isOpen(); }

bool ConfigWriter::isGood() const { return good; }

void ConfigWriter::writeLine(const std::string& line) { file.write(line + '\n'); }

void ConfigWriter::writeEntry(const std::string& key, const std::string& value, const std::string& section) {
    // Only neighbouring entries are grouped: the sections a, b, a print the header of a twice.
    if (section != currentSection) {
        if (!currentSection.empty()) {
            writeLine("");
        }
        writeLine("[" + section + "]");
    }
    writeLine(key + " = " + value);
    currentSection = section;
}

bool ConfigWriter::close() {
    good = file.commit();
    return good;
}

const std::string& ConfigWriter::getError() const { return file.getError(); }

}  // namespace nuvra::core
