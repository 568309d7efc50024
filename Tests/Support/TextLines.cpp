/*
 * Splits a text into lines and filters them by a substring, keeping their order.
 */
#include "Support/TextLines.h"

#include <sstream>

namespace veltrane::test {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    // A line feed at the end adds no empty line, but empty lines in between stay: "a\n\nb\n" gives
    // "a", "" and "b".
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> linesHolding(const std::string& text, const std::string& part) {
    std::vector<std::string> holding;
    for (std::string& line : linesOf(text)) {
        if (line.find(part) != std::string::npos) {
            holding.push_back(std::move(line));
        }
    }
    return holding;
}

}  // namespace veltrane::test
