#pragma once

#include <algorithm>
#include <list>
#include <string>

#include "Nuvra/Core/Logger.h"

namespace veltrane::shared::core::test {

// Collects the log lines written while it lives.
class LogCapture {
public:
    LogCapture() { nuvra::core::Singleton<nuvra::core::Logger>::getInstance().setOutputList(&lines); }
    ~LogCapture() { nuvra::core::Singleton<nuvra::core::Logger>::getInstance().setOutputList(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Lines that hold every one of the texts.
    long count(const std::string& text, const std::string& more = "") const {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos && line.find(more) != std::string::npos;
        });
    }
    const std::list<std::string>& getLines() const { return lines; }

private:
    std::list<std::string> lines;
};

}  // namespace veltrane::shared::core::test
