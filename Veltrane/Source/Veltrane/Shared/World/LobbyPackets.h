#pragma once

#include "Nuvra/Core/Packet.h"

namespace veltrane::shared::world {

class World;

// The ten rules of a world as the settings packet carries them, one byte
// each, in its (alphabetical) order. The server's rules go to the clients in
// it, and the administrator's client sends its choices back in it.
struct RuleSettings {
    unsigned char civilization = 0;
    unsigned char climate = 0;
    bool dynamicAlliances = false;
    unsigned char invasionForce = 0;
    unsigned char lakeDensity = 0;
    unsigned char maxTurns = 0;
    unsigned char mountainDensity = 0;
    bool publicSpectatorChat = false;
    unsigned char size = 0;
    unsigned char turnTimeLimit = 0;

    // The settings as chosen (a random choice stays random).
    static RuleSettings of(const World& world);
    void write(nuvra::core::Packet& packet) const;
    // False, and the packet invalid, when it ends too early.
    bool read(nuvra::core::Packet& packet);
};

// The lobby's packets: the players' records, the slot types, the ten rule
// settings and the world seed.
class LobbyPackets {
public:
    explicit LobbyPackets(World& world);

    // -1 writes every present player.
    nuvra::core::Packet serializePlayers(int playerID) const;
    // Complete is the server's own picture: every record is taken as it is
    // and players missing from it are removed. Otherwise the packet holds
    // lobby entries a client may choose for, its own or, from the host, a
    // computer player's, of which only the lobby choices are taken.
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
