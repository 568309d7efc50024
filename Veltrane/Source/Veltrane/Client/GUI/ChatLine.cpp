/*
 * Reads one relayed message, decides whether it concerns the local player and, if so, appends it
 * to the log as a coloured name prefix followed by the text. The world supplies the local
 * identifier and the named player, so both must be current when the message is handled.
 */
#include "Veltrane/Client/GUI/ChatLine.h"

#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::gui {

namespace {

using nuvra::video::Text;
using shared::world::Player;

constexpr signed char EVERYBODY = -1;

// A negative identifier is caught before the cast, which would turn -1 into a huge unsigned
// number.
Player* findPlayer(signed char id) {
    return id < 0 ? nullptr
                  : nuvra::core::Singleton<shared::world::World>::getInstance().getPlayer(
                        static_cast<unsigned int>(id));
}

// The decorated name between the marks in the player's colour; nothing without the player.
Text namePrefix(const Player* player, const std::string& before, const std::string& after,
                bool empireColorOnly) {
    if (player == nullptr) {
        return Text();
    }
    return Text(Text::Segment(before + player->getName(true) + after, player->getColor(empireColorOnly), 0,
                              Text::NO_FONT));
}

}  // namespace

bool addChatLine(nuvra::network::NetworkMessage& message, nuvra::gui::TextField& log,
                 const ChatLineStyle& style) {
    signed char sender = EVERYBODY;
    signed char target = EVERYBODY;
    std::string text;
    // The order of reading must match the order in which the sender packed the values.
    message >> sender >> target >> text;
    const int local = nuvra::core::Singleton<shared::world::World>::getInstance().getLocalPlayerID();
    // If the local player is 2, a line from 3 to 4 is dropped, while 3 to 2, 2 to 3 and 3 to
    // everybody pass.
    if (target != EVERYBODY && target != local && sender != local) {
        return false;
    }
    Text line;
    if (target == EVERYBODY) {
        // If the sender is not found the prefix is empty and the text stands alone.
        line = namePrefix(findPlayer(sender), "", ": ", style.empireColorOnly);
    } else if (sender == local) {
        line = namePrefix(findPlayer(target), "> " + style.privateOpen, style.privateClose + ": ",
                          style.empireColorOnly);
    } else {
        line = namePrefix(findPlayer(sender), style.privateOpen, style.privateClose + ": ",
                          style.empireColorOnly);
    }
    // What players type is shown as typed, markup characters and all.
    line += Text(text);
    log.addText(line, false);
    return sender != local;
}

}  // namespace veltrane::client::gui
