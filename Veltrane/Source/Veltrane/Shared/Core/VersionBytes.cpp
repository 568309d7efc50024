/*
 * Moves the three version bytes through a packet and compares them with this program's own
 * numbers.
 */
#include "Veltrane/Shared/Core/VersionBytes.h"

namespace veltrane::shared::core {

bool VersionBytes::isCurrent() const {
    return major == VERSION_MAJOR && minor == VERSION_MINOR && patch == VERSION_PATCH;
}

nuvra::core::Packet& operator<<(nuvra::core::Packet& packet, const VersionBytes& version) {
    return packet << version.major << version.minor << version.patch;
}

nuvra::core::Packet& operator>>(nuvra::core::Packet& packet, VersionBytes& version) {
    // Must read in the order in which operator<< writes: major, minor, patch.
    return packet >> version.major >> version.minor >> version.patch;
}

}  // namespace veltrane::shared::core
