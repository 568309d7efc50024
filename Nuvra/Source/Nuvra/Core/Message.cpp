/*
 * Stores a message's name and links; destroying the message leaves the linked objects untouched.
 */
#include "Nuvra/Core/Message.h"

namespace nuvra::core {

Message::Message(const std::string& name, Messenger* sender, Messenger* receiver, void* data)
    : data(data), receiver(receiver), sender(sender), name(name) {}

Message::~Message() = default;

}  // namespace nuvra::core
