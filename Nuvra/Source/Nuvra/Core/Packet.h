#pragma once

#include <algorithm>
#include <boost/uuid/uuid.hpp>
#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Nuvra/Core/Logger.h"

namespace nuvra::core {

static_assert(sizeof(short) == 2 && sizeof(int) == 4 && sizeof(long long) == 8,
              "the wire format needs 16-, 32- and 64-bit integers");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "values are copied to the wire as they lie in memory");
static_assert(sizeof(float) == 4 && sizeof(double) == 8, "the wire format needs IEEE 754 numbers");

// Values as bytes: appended with << and read back in the same order with >>.
// Numbers are little-endian, texts end with a zero byte, vectors carry a
// 16-bit element count; nothing else is tagged. A read past the end is logged
// once and makes the packet invalid, after which every read does nothing.
// Other modules add operator<< and operator>> for their own records.
class Packet {
public:
    Packet() = default;
    explicit Packet(const std::string& data);
    explicit Packet(std::string&& data) : data(std::move(data)) {}
    template <class Iterator>
    Packet(const Iterator& first, const Iterator& last) : data(first, last) {}

    Packet& operator<<(bool value) { return writeValue<unsigned char>(value ? 1 : 0); }
    Packet& operator<<(signed char value) { return writeValue(value); }
    Packet& operator<<(unsigned char value) { return writeValue(value); }
    Packet& operator<<(short value) { return writeValue(value); }
    Packet& operator<<(unsigned short value) { return writeValue(value); }
    Packet& operator<<(int value) { return writeValue(value); }
    Packet& operator<<(unsigned int value) { return writeValue(value); }
    Packet& operator<<(long long value) { return writeValue(value); }
    Packet& operator<<(unsigned long long value) { return writeValue(value); }
    Packet& operator<<(float value) { return writeValue(value); }
    Packet& operator<<(double value) { return writeValue(value); }
    Packet& operator<<(const char* text) {
        data.append(text, std::strlen(text) + 1);
        return *this;
    }
    Packet& operator<<(const std::string& text) {
        // With the string's own terminating zero byte.
        data.append(text.c_str(), text.size() + 1);
        return *this;
    }
    Packet& operator<<(const boost::uuids::uuid& identifier) {
        encode(identifier.begin(), identifier.size());
        return *this;
    }
    Packet& operator<<(const Packet& packet) {
        data.append(packet.data);
        return *this;
    }

    template <class T>
    Packet& operator<<(const std::vector<T>& values) {
        if (values.size() > MAXIMUM_VECTOR_SIZE) {
            NUVRA_ERROR("Vector too long");
        }
        *this << static_cast<unsigned short>(values.size());
        if constexpr (isPlainNumber<T>) {
            // Numbers lie in memory as they go on the wire (little-endian).
            encode(values.data(), values.size() * sizeof(T));
        } else if constexpr (std::is_same_v<T, bool>) {
            std::size_t start = data.size();
            data.resize(start + values.size());
            for (std::size_t index = 0; index < values.size(); ++index) {
                data[start + index] = values[index] ? 1 : 0;
            }
        } else {
            for (const auto& value : values) {
                *this << value;
            }
        }
        return *this;
    }

    void encode(const void* bytes, std::size_t count) {
        const char* first = static_cast<const char*>(bytes);
        // A number goes down byte by byte: a byte is put in place where there
        // is room, while an append of a few bytes is a call of its own.
        if (count <= sizeof(long long)) {
            for (std::size_t index = 0; index < count; ++index) {
                data.push_back(first[index]);
            }
        } else {
            data.append(first, count);
        }
    }

    Packet& operator>>(bool& value) {
        unsigned char byte = 0;
        readValue(byte);
        if (valid) {
            value = byte != 0;
        }
        return *this;
    }
    Packet& operator>>(signed char& value) { return readValue(value); }
    Packet& operator>>(unsigned char& value) { return readValue(value); }
    Packet& operator>>(short& value) { return readValue(value); }
    Packet& operator>>(unsigned short& value) { return readValue(value); }
    Packet& operator>>(int& value) { return readValue(value); }
    Packet& operator>>(unsigned int& value) { return readValue(value); }
    Packet& operator>>(long long& value) { return readValue(value); }
    Packet& operator>>(unsigned long long& value) { return readValue(value); }
    Packet& operator>>(float& value) { return readValue(value); }
    Packet& operator>>(double& value) { return readValue(value); }
    Packet& operator>>(std::string& text);
    Packet& operator>>(boost::uuids::uuid& identifier) {
        decode(identifier.begin(), identifier.size());
        return *this;
    }

    // Elements whose read fails keep their value-initialised state; a count
    // that cannot be read leaves the vector as it was.
    template <class T>
    Packet& operator>>(std::vector<T>& values) {
        unsigned short count = 0;
        *this >> count;
        if (!valid) {
            return *this;
        }
        if constexpr (isPlainNumber<T> || std::is_same_v<T, bool>) {
            // Every whole element that is there in one step; the first one
            // missing fails as a single read would.
            std::size_t present = std::min<std::size_t>(count, getRemaining() / sizeof(T));
            const char* source = data.data() + position;
            if constexpr (sizeof(T) == 1 && !std::is_same_v<T, bool>) {
                if (present == count) {
                    values.assign(reinterpret_cast<const T*>(source),
                                  reinterpret_cast<const T*>(source) + count);
                    position += count;
                    return *this;
                }
            }
            values.resize(count);
            if constexpr (std::is_same_v<T, bool>) {
                for (std::size_t index = 0; index < present; ++index) {
                    values[index] = source[index] != 0;
                }
            } else if (present > 0) {
                std::memcpy(values.data(), source, present * sizeof(T));
            }
            position += present * sizeof(T);
            if (present < count) {
                T missing{};
                decode(&missing, sizeof missing);
            }
        } else {
            values.resize(count);
            for (T& element : values) {
                *this >> element;
            }
        }
        return *this;
    }

    // Copies count bytes at the read position, or, when fewer remain, warns
    // once and invalidates the packet without touching the destination.
    void decode(void* destination, size_t count);

    const std::string& getData() const { return data; }
    std::size_t getPosition() const { return position; }
    bool isValid() const { return valid; }
    // Empties the bytes; the read position and the valid flag stay.
    void clear() { data.clear(); }

    // True while valid with unread bytes, enough for the next value or not.
    operator const void*() const { return valid && position < data.size() ? this : nullptr; }

    static constexpr std::size_t MAXIMUM_VECTOR_SIZE = 65535;

private:
    // The numbers that have an operator of their own, written and read as
    // their bytes. Not bool, as any byte other than 0 reads as true; nor
    // char or long, which the operators take as another type.
    template <class T>
    static constexpr bool isPlainNumber =
        std::is_same_v<T, signed char> || std::is_same_v<T, unsigned char> || std::is_same_v<T, short> ||
        std::is_same_v<T, unsigned short> || std::is_same_v<T, int> || std::is_same_v<T, unsigned int> ||
        std::is_same_v<T, long long> || std::is_same_v<T, unsigned long long> || std::is_same_v<T, float> ||
        std::is_same_v<T, double>;

    std::size_t getRemaining() const { return position < data.size() ? data.size() - position : 0; }

    template <class T>
    Packet& writeValue(T value) {
        encode(&value, sizeof value);
        return *this;
    }

    // The common case inline; a short read goes through decode, which warns.
    template <class T>
    Packet& readValue(T& value) {
        if (valid && sizeof value <= getRemaining()) {
            std::memcpy(&value, data.data() + position, sizeof value);
            position += sizeof value;
        } else {
            decode(&value, sizeof value);
        }
        return *this;
    }

    std::string data;
    std::size_t position = 0;
    bool valid = true;
};

}  // namespace nuvra::core
