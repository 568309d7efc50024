#pragma once

#include <list>
#include <string>
#include <vector>

namespace veltrane::client::gui {

// The lines the logger writes while the feed exists, from whichever thread
// logs, handed to the thread that reads them each once and in order. The
// logger appends to the feed's list under its lock, and the reader takes the
// lines out under the same lock, so the list holds only what is yet unread.
class LogLineFeed {
public:
    LogLineFeed();
    // The logger lets go of the list first, so no line is appended to freed memory.
    ~LogLineFeed();
    LogLineFeed(const LogLineFeed&) = delete;
    LogLineFeed& operator=(const LogLineFeed&) = delete;

    // The lines logged since the last call, oldest first; each is a finished
    // log line, time stamp included.
    std::vector<std::string> takeNewLines();

private:
    std::list<std::string> lines;
};

}  // namespace veltrane::client::gui
