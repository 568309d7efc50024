/*
 * Writes and reads a chat message as recipient, then text; both operators must keep this order or
 * the fields are misread.
 */
#include "Veltrane/Shared/Core/ChatMessage.h"

namespace veltrane::shared::core {

nuvra::core::Packet& operator<<(nuvra::core::Packet& packet, const ChatMessage& message) {
    return packet << message.recipient << message.text;
}

nuvra::core::Packet& operator>>(nuvra::core::Packet& packet, ChatMessage& message) {
    return packet >> message.recipient >> message.text;
}

}  // namespace veltrane::shared::core
