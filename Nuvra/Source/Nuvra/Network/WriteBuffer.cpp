#include "Nuvra/Network/WriteBuffer.h"

#include <string>
#include <utility>

#include "Nuvra/Core/Logger.h"

namespace nuvra::network {

WriteBuffer::WriteBuffer(std::uint16_t type, const core::Packet& payload) {
    // The length counts the type field, not itself.
    std::size_t length = payload.getData().size() + 2;
    if (length > MAXIMUM_FRAME_LENGTH) {
        NUVRA_WARNING("NetworkMessage too long.");
        return;
    }
    // Laid down in one block of the frame's size: the payload is copied once.
    const std::string& bytes = payload.getData();
    std::string frame;
    frame.reserve(bytes.size() + 4);
    frame.push_back(static_cast<char>(length & 0xFF));
    frame.push_back(static_cast<char>(length >> 8));
    frame.push_back(static_cast<char>(type & 0xFF));
    frame.push_back(static_cast<char>(type >> 8));
    frame.append(bytes);
    packet = core::Packet(std::move(frame));
}

const core::Packet& WriteBuffer::getPacket() const { return packet; }

const std::string& WriteBuffer::getData() const { return packet.getData(); }

}  // namespace nuvra::network
