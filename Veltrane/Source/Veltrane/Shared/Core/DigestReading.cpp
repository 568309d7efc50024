/*
 * Reads into a buffer of the digest's own size and copies it over only if the packet is still
 * valid.
 */
#include "Veltrane/Shared/Core/DigestReading.h"

namespace veltrane::shared::core {

nuvra::core::Packet& readDigest(nuvra::core::Packet& packet, nuvra::system::SHA256& digest) {
    std::string bytes(digest.getData().size(), '\0');
    packet.decode(bytes.data(), bytes.size());
    if (packet.isValid()) {
        digest.setData(bytes);
    }
    return packet;
}

}  // namespace veltrane::shared::core
