#pragma once

#include "Nuvra/Core/Packet.h"
#include "Nuvra/Video/Text.h"
#include "Veltrane/Shared/Core/LanguageText.h"

namespace veltrane::client::gui {

// The texts a game or master server sends, ready to be shown without further
// parsing. The language texts their keys name are this client's own and have
// their markup applied; whatever the peer wrote itself, a key without a text
// and every argument, is shown as it came, so that none of its backslashes
// can act as markup or fail as such. Keys go through the one tolerant lookup.

// The key's text as it stands, a "%" included.
nuvra::video::Text peerText(const std::string& key);
// The key's text with its gaps ("%1%", ...) filled with the arguments; a key
// without a text is shown with its arguments after it.
nuvra::video::Text formattedPeerText(const shared::core::LanguageText& text);
// One key read from the packet.
nuvra::video::Text readPeerText(nuvra::core::Packet& packet);
// A key and the strings after it, up to the end of the packet.
nuvra::video::Text readFormattedPeerText(nuvra::core::Packet& packet);

}  // namespace veltrane::client::gui
