/*
 * Registers its list with the logger for as long as it lives and moves collected lines out on
 * request.
 */
#include "Veltrane/Client/GUI/LogLineFeed.h"

#include <iterator>

#include "Nuvra/Core/Logger.h"

namespace veltrane::client::gui {

LogLineFeed::LogLineFeed() { NUVRA_LOGGER.setOutputList(&lines); }

LogLineFeed::~LogLineFeed() { NUVRA_LOGGER.setOutputList(nullptr); }

// Moving the strings avoids copying each line's characters.
std::vector<std::string> LogLineFeed::takeNewLines() {
    std::list<std::string> logged = NUVRA_LOGGER.takeOutputList();
    return std::vector<std::string>(std::make_move_iterator(logged.begin()),
                                    std::make_move_iterator(logged.end()));
}

}  // namespace veltrane::client::gui
