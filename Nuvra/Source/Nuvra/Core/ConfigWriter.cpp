#include "Nuvra/Core/ConfigWriter.h"

namespace nuvra::core {

ConfigWriter::ConfigWriter(const std::string& fileName) : stream(fileName, std::ios::out | std::ios::trunc) {}

bool ConfigWriter::isOpen() const { return stream.is_open(); }

bool ConfigWriter::isGood() const { return stream.good(); }

void ConfigWriter::writeLine(const std::string& line) {
    // Flushed per line, so what was written survives a failure further on.
    stream << line << '\n' << std::flush;
}

void ConfigWriter::writeEntry(const std::string& key, const std::string& value, const std::string& section) {
    if (section != currentSection) {
        if (!currentSection.empty()) {
            writeLine("");
        }
        writeLine("[" + section + "]");
    }
    writeLine(key + " = " + value);
    currentSection = section;
}

}  // namespace nuvra::core
