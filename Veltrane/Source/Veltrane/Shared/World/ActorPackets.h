#pragma once

#include <vector>

#include "Nuvra/Core/Packet.h"

namespace veltrane::shared::world {

class Player;
class World;

// The units a player may see and the operations he may know of. Each packet
// is a complete picture: the reader deletes the actors it does not list.
class ActorPackets {
public:
    explicit ActorPackets(World& world);

    nuvra::core::Packet serializeUnits(int playerID) const;
    // An invalid field throws before the territories' unit lists are touched.
    void deserializeUnits(nuvra::core::Packet& packet);
    nuvra::core::Packet serializeOperations(int playerID) const;
    void deserializeOperations(nuvra::core::Packet& packet);

private:
    // The player for a writer's perspective; null with a warning.
    Player* getReceiver(int playerID) const;
    void placeUnits(const std::vector<bool>& listed);
    void placeOperations(const std::vector<bool>& listed);

    World& world;
};

}  // namespace veltrane::shared::world
