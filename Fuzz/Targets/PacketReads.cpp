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

template <class T>
void readAs(Packet& packet) {
    T value{};
    packet >> value;
}

void readOne(Packet& packet, unsigned char selector) {
    switch (selector % 16) {
        case 0:
            readAs<bool>(packet);
            break;
        case 1:
            readAs<signed char>(packet);
            break;
        case 2:
            readAs<unsigned char>(packet);
            break;
        case 3:
            readAs<short>(packet);
            break;
        case 4:
            readAs<unsigned short>(packet);
            break;
        case 5:
            readAs<int>(packet);
            break;
        case 6:
            readAs<unsigned int>(packet);
            break;
        case 7:
            readAs<long long>(packet);
            break;
        case 8:
            readAs<unsigned long long>(packet);
            break;
        case 9:
            readAs<float>(packet);
            break;
        case 10:
            readAs<double>(packet);
            break;
        case 11:
            readAs<std::string>(packet);
            break;
        case 12:
            readAs<boost::uuids::uuid>(packet);
            break;
        case 13:
            readAs<std::vector<bool>>(packet);
            break;
        case 14:
            readAs<std::vector<int>>(packet);
            break;
        default:
            readAs<std::vector<std::string>>(packet);
            break;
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
