#include "Nuvra/Network/WriteBuffer.h"

#include "Nuvra/Core/Logger.h"

namespace nuvra::network {

WriteBuffer::WriteBuffer(std::uint16_t type, const core::Packet& payload) {
    // The length counts the type field, not itself.
    std::size_t length = payload.getData().size() + 2;
    if (length > MAXIMUM_FRAME_LENGTH) {
        NUVRA_WARNING("NetworkMessage too long.");
        return;
    }
    packet << static_cast<unsigned short>(length) << static_cast<unsigned short>(type) << payload;
}

const core::Packet& WriteBuffer::getPacket() const { return packet; }

const std::string& WriteBuffer::getData() const { return packet.getData(); }

unsigned int WriteBuffer::getReferences() const { return references; }

void WriteBuffer::addReference() { ++references; }

unsigned int WriteBuffer::releaseReference() { return --references; }

}  // namespace nuvra::network
