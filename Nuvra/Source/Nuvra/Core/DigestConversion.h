#pragma once

#include <boost/array.hpp>
#include <string>

#include "Nuvra/Core/Packet.h"

namespace nuvra::core {

// The 32 bytes of a digest one for one as characters, zero bytes included.
std::string toRawString(const boost::array<unsigned char, 32>& digest);

// Appends the 32 bytes in order with no count: the reader knows the length.
Packet& operator<<(Packet& packet, const boost::array<unsigned char, 32>& digest);

}  // namespace nuvra::core
