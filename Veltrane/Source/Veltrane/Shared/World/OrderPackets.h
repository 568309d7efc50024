#pragma once

#include <list>
#include <unordered_set>

#include "Nuvra/Core/Packet.h"

namespace veltrane::shared::world {

class Operation;
class Unit;
class World;

// The orders of one turn: target territories of units and the territories
// operations are placed on. Both packets start with the turn they belong to.
class OrderPackets {
public:
    explicit OrderPackets(World& world);

    // Records go in ascending id, whatever the set's own order.
    nuvra::core::Packet serializeUnitTargets(const std::unordered_set<Unit*>& units) const;
    // The ids of the units whose target was set; nothing for another turn.
    std::list<unsigned int> deserializeUnitTargets(nuvra::core::Packet& packet);
    nuvra::core::Packet serializeOperationTargets(const std::unordered_set<Operation*>& operations) const;
    // The ids of the operations placed or withdrawn (territory -1).
    std::list<unsigned int> deserializeOperationTargets(nuvra::core::Packet& packet);

    // Reads the turn, false when the packet is of another turn.
    static bool readTurn(nuvra::core::Packet& packet, unsigned int currentTurn);

private:
    nuvra::core::Packet startPacket() const;

    World& world;
};

}  // namespace veltrane::shared::world
