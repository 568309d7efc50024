/*
 * Hands on a digest's 32 raw bytes, either as a string built from a range, so zero bytes do not
 * end it, or into a packet.
 */
#include "Nuvra/Core/DigestConversion.h"

namespace nuvra::core {

std::string toRawString(const boost::array<unsigned char, 32>& digest) {
    return std::string(digest.begin(), digest.end());
}

Packet& operator<<(Packet& packet, const boost::array<unsigned char, 32>& digest) {
    packet.encode(digest.data(), digest.size());
    return packet;
}

}  // namespace nuvra::core
