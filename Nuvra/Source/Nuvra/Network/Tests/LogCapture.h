#pragma once

#include <list>
#include <string>

namespace nuvra::network::test {

// Collects the log lines written while it exists.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::list<std::string> getLines() const;
    // The number of lines that contain every one of the texts.
    std::size_t count(const std::string& text, const std::string& alsoText = "") const;

private:
    std::list<std::string> lines;
};

}  // namespace nuvra::network::test
