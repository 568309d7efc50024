#pragma once

#include <string>

namespace nuvra::core {

class Messenger;

// A named event. It owns only its name; sender, receiver and data are links.
// The receiver is set only for messages queued for later delivery.
class Message {
public:
    Message(const std::string& name, Messenger* sender, Messenger* receiver, void* data);
    virtual ~Message();
    Message(const Message&) = default;
    Message& operator=(const Message&) = default;

    // Exact, case-sensitive comparison with the name.
    bool is(const std::string& text) const { return name == text; }

    const std::string& getName() const { return name; }
    Messenger* getSender() const { return sender; }
    Messenger* getReceiver() const { return receiver; }
    void* getData() const { return data; }

private:
    void* data;
    Messenger* receiver;
    Messenger* sender;
    std::string name;
};

}  // namespace nuvra::core
