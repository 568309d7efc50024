/*
 * Converts between a message's fields and its bytes, a two-byte little-endian type followed by the
 * payload. Bodies come in through the range constructor, which reads the type and passes the rest
 * to the Packet base; toString joins both again. Receiver and sender are not part of the bytes and
 * are handed in beside them.
 */
#include "Nuvra/Network/NetworkMessage.h"

namespace nuvra::network {

namespace {

constexpr std::ptrdiff_t TYPE_SIZE = 2;

// A body shorter than a type gives an empty payload instead of a start beyond last.
const char* payloadStart(const char* first, const char* last) {
    return last - first < TYPE_SIZE ? last : first + TYPE_SIZE;
}

}  // namespace

NetworkMessage::NetworkMessage(unsigned short type, const core::Packet& payload, unsigned int receiverID,
                               unsigned int senderID)
    : core::Packet(payload), type(type), receiverID(receiverID), senderID(senderID) {}

NetworkMessage::NetworkMessage(const std::string& body, unsigned int receiverID, unsigned int senderID)
    : NetworkMessage(body.data(), body.data() + body.size(), receiverID, senderID) {}

NetworkMessage::NetworkMessage(const char* first, const char* last, unsigned int receiverID,
                               unsigned int senderID)
    : core::Packet(payloadStart(first, last), last),
      type(readType(first, last)),
      receiverID(receiverID),
      senderID(senderID) {}

// The unsigned casts stop bytes from 0x80 up from sign-extending: 0xC8 0x01 reads as 456.
unsigned short NetworkMessage::readType(const char* first, const char* last) {
    if (last - first < TYPE_SIZE) {
        return 0;
    }
    return static_cast<unsigned short>(static_cast<unsigned char>(first[0]) |
                                       static_cast<unsigned char>(first[1]) << 8);
}

unsigned short NetworkMessage::getType() const { return type; }

unsigned int NetworkMessage::getReceiverID() const { return receiverID; }

void NetworkMessage::setReceiverID(unsigned int receiverID) { this->receiverID = receiverID; }

unsigned int NetworkMessage::getSenderID() const { return senderID; }

void NetworkMessage::setSenderID(unsigned int senderID) { this->senderID = senderID; }

// Low byte first, as readType expects: 456 becomes 0xC8 0x01.
std::string NetworkMessage::getTypeBytes() const {
    return {static_cast<char>(type & 0xFF), static_cast<char>(type >> 8)};
}

std::string NetworkMessage::toString() const { return getTypeBytes() + getData(); }

// A message of type 0 tests false even when it carries a payload.
NetworkMessage::operator const void*() const { return type != 0 ? this : nullptr; }

bool NetworkMessage::operator==(unsigned short type) const { return this->type == type; }

bool NetworkMessage::operator!=(unsigned short type) const { return this->type != type; }

}  // namespace nuvra::network
