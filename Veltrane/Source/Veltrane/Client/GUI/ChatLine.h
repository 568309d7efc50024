#pragma once

#include <string>

#include "Nuvra/GUI/TextField.h"
#include "Nuvra/Network/NetworkMessage.h"

namespace veltrane::client::gui {

// How a chat shows the lines the game server relays: the marks around the
// other player's name in a private line, and whether names take their
// empire colour alone or the local player's view of them.
struct ChatLineStyle {
    std::string privateOpen;
    std::string privateClose;
    bool empireColorOnly = false;
};

// Reads a relayed chat line (the sender's id, the recipient's, -1 for
// everybody, and the text) and adds it to the log when it is to everybody,
// to the local player or his own: the named player's prefix in his colour,
// then the text as typed, markup and all. A private line names the other
// player, the player's own with "> " in front. True when the line was shown
// and came from somebody else, whose lines beep.
bool addChatLine(nuvra::network::NetworkMessage& message, nuvra::gui::TextField& log,
                 const ChatLineStyle& style);

}  // namespace veltrane::client::gui
