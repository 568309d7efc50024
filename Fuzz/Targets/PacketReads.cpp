// Typed reads of a packet, in an order the input picks: each read takes one
// selector byte off the front and reads that type from the rest, so every
// read-past-the-end path and the vector counts get exercised.
#include <boost/uuid/uuid.hpp>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Nuvra/Core/Packet.h"
#include "QuietOutput.h"

using nuvra::core::Packet;

namespace {

void readOne(Packet& packet, unsigned char selector) {
    switch (selector % 16) {
    case 0: { bool value; packet >> value; break; }
    case 1: { signed char value; packet >> value; break; }
    case 2: { unsigned char value; packet >> value; break; }
    case 3: { short value; packet >> value; break; }
    case 4: { unsigned short value; packet >> value; break; }
    case 5: { int value; packet >> value; break; }
    case 6: { unsigned int value; packet >> value; break; }
    case 7: { long long value; packet >> value; break; }
    case 8: { unsigned long long value; packet >> value; break; }
    case 9: { float value; packet >> value; break; }
    case 10: { double value; packet >> value; break; }
    case 11: { std::string value; packet >> value; break; }
    case 12: { boost::uuids::uuid value; packet >> value; break; }
    case 13: { std::vector<bool> values; packet >> values; break; }
    case 14: { std::vector<int> values; packet >> values; break; }
    default: { std::vector<std::string> values; packet >> values; break; }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    veltrane::fuzz::quietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte says how many selectors follow; the rest is the packet.
    std::size_t selectorCount = std::min<std::size_t>(data[0], size - 1);
    const char* bytes = reinterpret_cast<const char*>(data);
    Packet packet(std::string(bytes + 1 + selectorCount, size - 1 - selectorCount));
    for (std::size_t index = 0; index < selectorCount; ++index) {
        readOne(packet, data[1 + index]);
    }
    // A read that failed leaves the packet invalid, and it stays so.
    if (!packet.isValid()) {
        int value = 0;
        packet >> value;
        if (packet.isValid()) {
            __builtin_trap();
        }
    }
    return 0;
}
