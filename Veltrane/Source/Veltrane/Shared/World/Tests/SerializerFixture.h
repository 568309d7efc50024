#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "Nuvra/Core/Packet.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "WorldFixture.h"

namespace veltrane::shared::world::test {

// A fresh World with helpers to build packets from bytes, show packets as
// bytes and pick out the warnings the readers gave.
class SerializerFixture : public WorldFixture {
protected:
    static Serializer& getSerializer() { return getWorld().getSerializer(); }

    static nuvra::core::Packet packetOf(std::initializer_list<unsigned int> bytes) {
        std::string data;
        for (unsigned int byte : bytes) {
            data.push_back(static_cast<char>(byte));
        }
        return nuvra::core::Packet(data);
    }

    // From "0D 00 01", the form hexOf writes.
    static nuvra::core::Packet packetOfHex(const std::string& hex) {
        std::string data;
        for (size_t at = 0; at + 1 < hex.size(); at += 3) {
            data.push_back(static_cast<char>(std::stoi(hex.substr(at, 2), nullptr, 16)));
        }
        return nuvra::core::Packet(data);
    }

    // "0D 00 01", the bytes in upper-case hexadecimal.
    static std::string hexOf(const nuvra::core::Packet& packet) {
        std::string text;
        for (unsigned char byte : packet.getData()) {
            char digits[4];
            std::snprintf(digits, sizeof digits, "%02X", byte);
            text += (text.empty() ? "" : " ") + std::string(digits);
        }
        return text;
    }

    // A player seated in the slot of his id, in the lobby.
    static Player* addPlayer(unsigned int id, const std::string& name) {
        return getWorld().createPlayer(id, name, static_cast<int>(id));
    }
};

}  // namespace veltrane::shared::world::test
