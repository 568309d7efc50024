#include "Veltrane/Client/GUI/LogLineFeed.h"

#include <iterator>

#include "Nuvra/Core/Logger.h"

namespace veltrane::client::gui {

LogLineFeed::LogLineFeed() { NUVRA_LOGGER.setOutputList(&lines); }

LogLineFeed::~LogLineFeed() { NUVRA_LOGGER.setOutputList(nullptr); }

std::vector<std::string> LogLineFeed::takeNewLines() {
    const std::list<std::string> logged = NUVRA_LOGGER.copyOutputList();
    std::vector<std::string> fresh(std::next(logged.begin(), static_cast<long>(taken)), logged.end());
    taken = logged.size();
    return fresh;
}

}  // namespace veltrane::client::gui
