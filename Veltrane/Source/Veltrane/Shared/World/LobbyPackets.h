#pragma once

#include "Nuvra/Core/Packet.h"

namespace veltrane::shared::world {

class World;

// The lobby's packets: the players' records, the slot types, the ten rule
// settings and the world seed.
class LobbyPackets {
public:
    explicit LobbyPackets(World& world);

    // -1 writes every present player.
    nuvra::core::Packet serializePlayers(int playerID) const;
    // Complete is the server's own picture: every record is taken as it is
    // and players missing from it are removed. Otherwise the packet is a
    // client's own lobby entry, of which only its lobby choices are taken.
    void deserializePlayers(nuvra::core::Packet& packet, bool complete);
    // -1 writes every slot.
    nuvra::core::Packet serializeSlots(int slot) const;
    void deserializeSlots(nuvra::core::Packet& packet);
    nuvra::core::Packet serializeSettings() const;
    // True when a setting changed; store then writes all ten to the settings store.
    bool deserializeSettings(nuvra::core::Packet& packet, bool store);
    nuvra::core::Packet serializeSeed() const;
    void deserializeSeed(nuvra::core::Packet& packet);

private:
    World& world;
};

}  // namespace veltrane::shared::world
