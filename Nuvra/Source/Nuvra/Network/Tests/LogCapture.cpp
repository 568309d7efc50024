/*
 * Redirects the logger's output into a list owned by the object, from construction to destruction,
 * and reads it back through the logger's own copy function.
 */
#include "LogCapture.h"

#include <algorithm>

#include "Nuvra/Core/Logger.h"

namespace nuvra::network::test {

LogCapture::LogCapture() { NUVRA_LOGGER.setOutputList(&lines); }

// Detaches the list before it is destroyed, so that the logger keeps no dangling pointer.
LogCapture::~LogCapture() { NUVRA_LOGGER.setOutputList(nullptr); }

std::list<std::string> LogCapture::getLines() const { return NUVRA_LOGGER.copyOutputList(); }

std::size_t LogCapture::count(const std::string& text, const std::string& alsoText) const {
    std::list<std::string> copy = getLines();
    return std::count_if(copy.begin(), copy.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos && line.find(alsoText) != std::string::npos;
    });
}

}  // namespace nuvra::network::test
