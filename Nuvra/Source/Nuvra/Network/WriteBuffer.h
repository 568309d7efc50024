#pragma once

#include <cstdint>
#include <string>

#include "Nuvra/Core/Packet.h"

namespace nuvra::network {

// One frame ready for the socket: a 16-bit length (type and payload), the
// 16-bit type and the payload. A message too long for the length field gives
// an empty buffer, which is never written.
class WriteBuffer {
public:
    WriteBuffer(std::uint16_t type, const core::Packet& payload);

    const core::Packet& getPacket() const;
    const std::string& getData() const;

    static constexpr std::uint32_t MAXIMUM_FRAME_LENGTH = 65535;

private:
    core::Packet packet;
};

}  // namespace nuvra::network
