#pragma once

#include "Nuvra/Core/Packet.h"
#include "Veltrane/Shared/Core/VersionNumbers.h"

namespace veltrane::shared::core {

// The version at the head of every log-in and registration, one byte each.
struct VersionBytes {
    unsigned char major = VERSION_MAJOR;
    unsigned char minor = VERSION_MINOR;
    unsigned char patch = VERSION_PATCH;

    // This program's own version, the only one its peers accept.
    bool isCurrent() const;
};

nuvra::core::Packet& operator<<(nuvra::core::Packet& packet, const VersionBytes& version);
nuvra::core::Packet& operator>>(nuvra::core::Packet& packet, VersionBytes& version);

}  // namespace veltrane::shared::core
