#pragma once

#include <string>
#include <vector>

#include "Nuvra/Core/Message.h"

namespace nuvra::core {

// The base of everything that sends or receives messages. Delivery is at once,
// on the calling thread, to the receivers in the order they were connected.
// Every link is kept on both sides and ends when either side is destroyed.
// Receivers may connect, disconnect or destroy messengers while a message is
// being delivered, the sender included.
class Messenger {
public:
    Messenger();
    // Does nothing; receivers test the message with is() and getSender().
    virtual void receive(const Message& message);
    virtual ~Messenger();
    // A copy would hold links whose other side does not know it.
    Messenger(const Messenger&) = delete;
    Messenger& operator=(const Messenger&) = delete;

    // Connecting a receiver again changes nothing.
    void connect(Messenger* receiver);
    void disconnect(Messenger* receiver);

    // Each send is false when a receiver destroyed this messenger: the caller
    // must then return without touching it again.
    bool send(const std::string& name);
    // Passes a message on unchanged: receivers still see its first sender.
    bool send(const Message& message);
    bool send(const std::string& name, Messenger* sender, Messenger* receiver, void* data);

private:
    // One walk over the receivers; walks nest when a receiver makes its sender send again.
    class Delivery;

    void addSender(Messenger* sender);
    void removeSender(Messenger* sender);
    void removeReceiver(Messenger* receiver);

    // During a walk a removed receiver leaves an empty entry, so the walk's index
    // stays right; the outermost walk drops them at its end.
    std::vector<Messenger*> receivers;
    std::vector<Messenger*> senders;
    Delivery* delivery = nullptr;
};

}  // namespace nuvra::core
