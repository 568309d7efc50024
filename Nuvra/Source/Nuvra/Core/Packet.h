#pragma once

#include <boost/uuid/uuid.hpp>
#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "Nuvra/Core/Logger.h"

namespace nuvra::core {

// Values as bytes: appended with << and read back in the same order with >>.
// Numbers are little-endian, texts end with a zero byte, vectors carry a
// 16-bit element count; nothing else is tagged. A read past the end is logged
// once and makes the packet invalid, after which every read does nothing.
// Other modules add operator<< and operator>> for their own records.
class Packet {
public:
    Packet();
    explicit Packet(const std::string& data);
    template <class Iterator>
    Packet(const Iterator& first, const Iterator& last) : data(first, last) {}

    Packet& operator<<(bool value);
    Packet& operator<<(signed char value);
    Packet& operator<<(unsigned char value);
    Packet& operator<<(short value);
    Packet& operator<<(unsigned short value);
    Packet& operator<<(int value);
    Packet& operator<<(unsigned int value);
    Packet& operator<<(long long value);
    Packet& operator<<(unsigned long long value);
    Packet& operator<<(float value);
    Packet& operator<<(double value);
    Packet& operator<<(const char* text);
    Packet& operator<<(const std::string& text);
    Packet& operator<<(const boost::uuids::uuid& identifier);
    Packet& operator<<(const Packet& packet);

    template <class T>
    Packet& operator<<(const std::vector<T>& values) {
        if (values.size() > MAXIMUM_VECTOR_SIZE) {
            NUVRA_ERROR("Vector too long");
        }
        *this << static_cast<unsigned short>(values.size());
        for (const auto& value : values) {
            *this << value;
        }
        return *this;
    }

    void encode(const void* bytes, std::size_t count);

    Packet& operator>>(bool& value);
    Packet& operator>>(signed char& value);
    Packet& operator>>(unsigned char& value);
    Packet& operator>>(short& value);
    Packet& operator>>(unsigned short& value);
    Packet& operator>>(int& value);
    Packet& operator>>(unsigned int& value);
    Packet& operator>>(long long& value);
    Packet& operator>>(unsigned long long& value);
    Packet& operator>>(float& value);
    Packet& operator>>(double& value);
    Packet& operator>>(std::string& text);
    Packet& operator>>(boost::uuids::uuid& identifier);

    // Elements whose read fails keep their value-initialised state; a count
    // that cannot be read leaves the vector as it was.
    template <class T>
    Packet& operator>>(std::vector<T>& values) {
        unsigned short count = 0;
        *this >> count;
        if (!valid) {
            return *this;
        }
        values.resize(count);
        if constexpr (std::is_same_v<T, bool>) {
            for (std::size_t index = 0; index < values.size(); ++index) {
                bool element = false;
                *this >> element;
                values[index] = element;
            }
        } else {
            for (T& element : values) {
                *this >> element;
            }
        }
        return *this;
    }

    // Copies count bytes at the read position, or, when fewer remain, warns
    // once and invalidates the packet without touching the destination.
    void decode(void* destination, size_t count);

    const std::string& getData() const;
    std::size_t getPosition() const;
    bool isValid() const;
    // Empties the bytes; the read position and the valid flag stay.
    void clear();

    // True while valid with unread bytes, enough for the next value or not.
    operator const void*() const;

    static constexpr std::size_t MAXIMUM_VECTOR_SIZE = 65535;

private:
    template <class T>
    Packet& writeValue(T value) {
        encode(&value, sizeof value);
        return *this;
    }

    template <class T>
    Packet& readValue(T& value) {
        decode(&value, sizeof value);
        return *this;
    }

    std::string data;
    std::size_t position = 0;
    bool valid = true;
};

}  // namespace nuvra::core
