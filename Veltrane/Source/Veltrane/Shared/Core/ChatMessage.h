#pragma once

#include <string>

#include "Nuvra/Core/Packet.h"

namespace veltrane::shared::core {

// A chat line as a client sends it. The game server relays it with the
// sender's player id, one signed byte, in front of these fields.
struct ChatMessage {
    // -1 for everybody, otherwise a player id.
    signed char recipient = -1;
    std::string text;
};

nuvra::core::Packet& operator<<(nuvra::core::Packet& packet, const ChatMessage& message);
nuvra::core::Packet& operator>>(nuvra::core::Packet& packet, ChatMessage& message);

}  // namespace veltrane::shared::core
