#include "Nuvra/Core/Packet.h"

#include <cstring>

namespace nuvra::core {

Packet::Packet(const std::string& data) : data(data) {}

Packet& Packet::operator>>(std::string& text) {
    // Running out exactly at a text is how readers of repeated records stop,
    // so it ends the packet without a warning.
    if (!valid || position >= data.size()) {
        valid = false;
        return *this;
    }
    const char* start = data.data() + position;
    const void* end = std::memchr(start, '\0', data.size() - position);
    if (end == nullptr) {
        position = data.size();
        valid = false;
        NUVRA_WARNING("Packet read error.");
        return *this;
    }
    std::size_t length = static_cast<std::size_t>(static_cast<const char*>(end) - start);
    // An append, unlike an assign, need not allow for the bytes lying within
    // the text itself, which they never do.
    text.clear();
    text.append(start, length);
    position += length + 1;
    return *this;
}

void Packet::decode(void* destination, size_t count) {
    if (!valid) {
        return;
    }
    if (getRemaining() < count) {
        valid = false;
        NUVRA_WARNING("Packet read error.");
        return;
    }
    std::memcpy(destination, data.data() + position, count);
    position += count;
}

}  // namespace nuvra::core
