#include "Nuvra/Core/Packet.h"

#include <cstring>

namespace nuvra::core {

static_assert(sizeof(short) == 2 && sizeof(int) == 4 && sizeof(long long) == 8,
              "the wire format needs 16-, 32- and 64-bit integers");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "values are copied to the wire as they lie in memory");
static_assert(sizeof(float) == 4 && sizeof(double) == 8, "the wire format needs IEEE 754 numbers");

Packet::Packet() = default;

Packet::Packet(const std::string& data) : data(data) {}

Packet& Packet::operator<<(bool value) { return writeValue<unsigned char>(value ? 1 : 0); }
Packet& Packet::operator<<(signed char value) { return writeValue(value); }
Packet& Packet::operator<<(unsigned char value) { return writeValue(value); }
Packet& Packet::operator<<(short value) { return writeValue(value); }
Packet& Packet::operator<<(unsigned short value) { return writeValue(value); }
Packet& Packet::operator<<(int value) { return writeValue(value); }
Packet& Packet::operator<<(unsigned int value) { return writeValue(value); }
Packet& Packet::operator<<(long long value) { return writeValue(value); }
Packet& Packet::operator<<(unsigned long long value) { return writeValue(value); }
Packet& Packet::operator<<(float value) { return writeValue(value); }
Packet& Packet::operator<<(double value) { return writeValue(value); }

Packet& Packet::operator<<(const char* text) {
    data.append(text, std::strlen(text) + 1);
    return *this;
}

Packet& Packet::operator<<(const std::string& text) {
    data.append(text);
    data.push_back('\0');
    return *this;
}

Packet& Packet::operator<<(const boost::uuids::uuid& identifier) {
    encode(identifier.begin(), identifier.size());
    return *this;
}

Packet& Packet::operator<<(const Packet& packet) {
    data.append(packet.data);
    return *this;
}

void Packet::encode(const void* bytes, std::size_t count) {
    data.append(static_cast<const char*>(bytes), count);
}

Packet& Packet::operator>>(bool& value) {
    unsigned char byte = 0;
    decode(&byte, sizeof byte);
    if (valid) {
        value = byte != 0;
    }
    return *this;
}

Packet& Packet::operator>>(signed char& value) { return readValue(value); }
Packet& Packet::operator>>(unsigned char& value) { return readValue(value); }
Packet& Packet::operator>>(short& value) { return readValue(value); }
Packet& Packet::operator>>(unsigned short& value) { return readValue(value); }
Packet& Packet::operator>>(int& value) { return readValue(value); }
Packet& Packet::operator>>(unsigned int& value) { return readValue(value); }
Packet& Packet::operator>>(long long& value) { return readValue(value); }
Packet& Packet::operator>>(unsigned long long& value) { return readValue(value); }
Packet& Packet::operator>>(float& value) { return readValue(value); }
Packet& Packet::operator>>(double& value) { return readValue(value); }

Packet& Packet::operator>>(std::string& text) {
    // Running out exactly at a text is how readers of repeated records stop,
    // so it ends the packet without a warning.
    if (!valid || position >= data.size()) {
        valid = false;
        return *this;
    }
    std::size_t end = data.find('\0', position);
    if (end == std::string::npos) {
        position = data.size();
        valid = false;
        NUVRA_WARNING("Packet read error.");
        return *this;
    }
    text.assign(data, position, end - position);
    position = end + 1;
    return *this;
}

Packet& Packet::operator>>(boost::uuids::uuid& identifier) {
    decode(identifier.begin(), identifier.size());
    return *this;
}

void Packet::decode(void* destination, size_t count) {
    if (!valid) {
        return;
    }
    std::size_t remaining = position < data.size() ? data.size() - position : 0;
    if (remaining < count) {
        valid = false;
        NUVRA_WARNING("Packet read error.");
        return;
    }
    std::memcpy(destination, data.data() + position, count);
    position += count;
}

const std::string& Packet::getData() const { return data; }

std::size_t Packet::getPosition() const { return position; }

bool Packet::isValid() const { return valid; }

void Packet::clear() { data.clear(); }

Packet::operator const void*() const { return valid && position < data.size() ? this : nullptr; }

}  // namespace nuvra::core
