#pragma once

#include <string>

#include "Nuvra/Core/Packet.h"

namespace nuvra::network {

// A message as the game receives it: the payload is the packet part, read
// with the packet's >> on the message itself. Type 0 means no message.
class NetworkMessage : public core::Packet {
public:
    NetworkMessage(unsigned short type, const core::Packet& payload, unsigned int receiverID,
                   unsigned int senderID);
    // From a frame body: two type bytes, then the payload; a shorter body
    // gives type 0 and an empty payload.
    NetworkMessage(const std::string& body, unsigned int receiverID, unsigned int senderID);
    NetworkMessage(const char* first, const char* last, unsigned int receiverID, unsigned int senderID);

    // The type of a frame body, as the message made from it would have it.
    static unsigned short readType(const char* first, const char* last);

    unsigned short getType() const;
    unsigned int getReceiverID() const;
    void setReceiverID(unsigned int receiverID);
    unsigned int getSenderID() const;
    void setSenderID(unsigned int senderID);

    // The type, low byte first.
    std::string getTypeBytes() const;
    // The frame body: the type bytes and the payload.
    std::string toString() const;

    // True for a received message, false for the empty result of a receive,
    // so polling loops stop at the first false.
    operator const void*() const;
    bool operator==(unsigned short type) const;
    bool operator!=(unsigned short type) const;

private:
    unsigned short type;
    unsigned int receiverID;
    unsigned int senderID;
};

}  // namespace nuvra::network
