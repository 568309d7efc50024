/*
 * Delivers messages by walking a list of receivers that may change during the walk. Each link is
 * entered in the receivers of one side and the senders of the other, and connecting, disconnecting
 * and destruction update both. The delivery member points to the innermost running walk, and while
 * it is set, removals blank entries instead of shifting them. News of a destroyed sender goes to
 * that innermost walk and passes outwards as each walk ends.
 */
#include "Nuvra/Core/Messenger.h"

#include <algorithm>

namespace nuvra::core {

// Marks the messenger as delivering while it lives. When the messenger is
// destroyed by one of its receivers, the walk learns it here and ends without
// touching the messenger again; walks further up learn it in turn.
class Messenger::Delivery {
public:
    // The enclosing walk must be saved in outer before the body replaces sender.delivery.
    explicit Delivery(Messenger& sender) : sender(sender), outer(sender.delivery) { sender.delivery = this; }

    ~Delivery() {
        if (senderDestroyed) {
            if (outer != nullptr) {
                outer->senderDestroyed = true;
            }
            // The sender reference dangles by now, so the code below must not run.
            return;
        }
        sender.delivery = outer;
        // Only the outermost walk may compact the list. If an inner one erased entry 0 while an
        // outer walk stood at index 2, entry 3 would slide to 2 and be skipped.
        if (outer == nullptr) {
            auto& receivers = sender.receivers;
            receivers.erase(std::remove(receivers.begin(), receivers.end(), nullptr), receivers.end());
        }
    }

    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;

    bool isSenderDestroyed() const { return senderDestroyed; }
    void setSenderDestroyed() { senderDestroyed = true; }

private:
    Messenger& sender;
    Delivery* outer;
    bool senderDestroyed = false;
};

Messenger::Messenger() = default;

void Messenger::receive(const Message&) {}

Messenger::~Messenger() {
    if (delivery != nullptr) {
        delivery->setSenderDestroyed();
    }
    for (Messenger* sender : senders) {
        // This changes the other messenger's receivers, not the senders list being walked here.
        sender->removeReceiver(this);
    }
    for (Messenger* receiver : receivers) {
        if (receiver != nullptr) {
            receiver->removeSender(this);
        }
    }
}

void Messenger::connect(Messenger* receiver) {
    if (std::find(receivers.begin(), receivers.end(), receiver) != receivers.end()) {
        return;
    }
    receivers.push_back(receiver);
    receiver->addSender(this);
}

void Messenger::disconnect(Messenger* receiver) {
    if (std::find(receivers.begin(), receivers.end(), receiver) == receivers.end()) {
        return;
    }
    removeReceiver(receiver);
    receiver->removeSender(this);
}

bool Messenger::send(const std::string& name) { return send(Message(name, this, nullptr, nullptr)); }

bool Messenger::send(const std::string& name, Messenger* sender, Messenger* receiver, void* data) {
    return send(Message(name, sender, receiver, data));
}

bool Messenger::send(const Message& message) {
    Delivery current(*this);
    // Receivers connected during the walk are appended and get the message too.
    for (std::size_t i = 0; i < receivers.size(); ++i) {
        // An index survives the reallocation that a connect may cause, where an iterator would
        // not.
        if (Messenger* receiver = receivers[i]) {
            receiver->receive(message);
            // This must come before the loop condition, which would read the list of a destroyed
            // messenger.
            if (current.isSenderDestroyed()) {
                return false;
            }
        }
    }
    return true;
}

void Messenger::addSender(Messenger* sender) {
    if (std::find(senders.begin(), senders.end(), sender) == senders.end()) {
        senders.push_back(sender);
    }
}

void Messenger::removeSender(Messenger* sender) {
    senders.erase(std::remove(senders.begin(), senders.end(), sender), senders.end());
}

void Messenger::removeReceiver(Messenger* receiver) {
    if (delivery != nullptr) {
        // A receiver that disconnects and connects again during a walk gets a new entry at the
        // end, so the same message can reach it twice.
        std::replace(receivers.begin(), receivers.end(), receiver, static_cast<Messenger*>(nullptr));
    } else {
        receivers.erase(std::remove(receivers.begin(), receivers.end(), receiver), receivers.end());
    }
}

}  // namespace nuvra::core
