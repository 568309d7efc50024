#pragma once

#include <list>
#include <string>
#include <vector>

#include "Nuvra/Core/Logger.h"

namespace nuvra::core::test {

// Collects the lines the logger writes while it lives. Entries come without
// the time stamp and without the source file and line, which belong to the
// compiler, so a test compares the function text, level and message exactly.
class CapturedLog {
public:
    CapturedLog() { Singleton<Logger>::getInstance().setOutputList(&lines); }
    ~CapturedLog() { Singleton<Logger>::getInstance().setOutputList(nullptr); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    std::vector<std::string> getEntries() const {
        std::vector<std::string> entries;
        for (const std::string& line : Singleton<Logger>::getInstance().copyOutputList()) {
            entries.push_back(withoutSourcePosition(withoutTimestamp(line)));
        }
        return entries;
    }

private:
    // "[07:05:09] "
    static std::string withoutTimestamp(const std::string& line) {
        return line.size() >= 11 && line[0] == '[' && line[9] == ']' ? line.substr(11) : line;
    }

    // "Leaf.cpp(12): "
    static std::string withoutSourcePosition(const std::string& line) {
        std::size_t open = line.find('(');
        std::size_t close = line.find("): ");
        bool isPosition = open != std::string::npos && close != std::string::npos && open < close &&
                          line.find(' ') > close && line.find_first_not_of("0123456789", open + 1) == close;
        return isPosition ? line.substr(close + 3) : line;
    }

    std::list<std::string> lines;
};

}  // namespace nuvra::core::test
