#pragma once

#include "Nuvra/Core/Packet.h"
#include "Veltrane/Shared/World/Player.h"

namespace veltrane::shared::world {

class World;

// The players' one-sided declarations, cease fire and shared radar, and the
// alliances that follow from them.
class DiplomacyPackets {
public:
    explicit DiplomacyPackets(World& world);

    nuvra::core::Packet serializeAllies(int playerID) const;
    // Each other player's cease-fire set becomes the owner alone when the
    // packet names him, and empty otherwise.
    void deserializeAllies(int ownerID, nuvra::core::Packet& packet);
    nuvra::core::Packet serializeCeasedFire(int playerID) const;
    // Replaces the owner's set; an empty packet withdraws every declaration.
    void deserializeCeasedFire(int ownerID, nuvra::core::Packet& packet);
    nuvra::core::Packet serializeSharedRadar(int playerID) const;
    void deserializeSharedRadar(int ownerID, nuvra::core::Packet& packet);

private:
    Player* findPlayer(int playerID) const;
    // The player for a writer, null with a warning.
    Player* getSubject(int playerID) const;
    // The player for a reader, null with a warning.
    Player* getOwner(int ownerID) const;
    static nuvra::core::Packet serializeMembers(const Player::PlayerSet& members);
    // The players the packet names, other than the owner; ids read as signed
    // name no player from 128 on.
    Player::PlayerSet readMembers(const Player* owner, nuvra::core::Packet& packet, bool signedIDs) const;

    World& world;
};

}  // namespace veltrane::shared::world
