/*
 * Takes the key off the message and logs a warning that names it, leaving the rest unread.
 */
#include "Veltrane/Client/GUI/NameChange.h"

#include <string>

#include "Nuvra/Core/Logger.h"

namespace veltrane::client::gui {

void ignoreNameChange(nuvra::network::NetworkMessage& message) {
    std::string key;
    message >> key;
    NUVRA_WARNING("A game server may not change \"" + key + "\"; ignored.");
}

}  // namespace veltrane::client::gui
