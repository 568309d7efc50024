#pragma once

#include "Nuvra/Network/NetworkMessage.h"

namespace veltrane::client::gui {

// A game server asked to change a setting: settings are the player's and the
// master server's, never a game server's to rewrite, so the request is only
// warned about, naming the key; the value may be a secret and stays out of
// the log.
void ignoreNameChange(nuvra::network::NetworkMessage& message);

}  // namespace veltrane::client::gui
