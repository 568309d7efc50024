#pragma once

#include "Nuvra/Core/Packet.h"
#include "Nuvra/System/SHA256.h"

namespace veltrane::shared::core {

// Reads the 32 raw bytes of a digest; a short packet leaves the digest as it
// was and the packet invalid.
nuvra::core::Packet& readDigest(nuvra::core::Packet& packet, nuvra::system::SHA256& digest);

}  // namespace veltrane::shared::core
