#pragma once

#include "Nuvra/Core/Packet.h"
#include "Veltrane/Shared/World/WorldEvent.h"

namespace veltrane::shared::world {

class Player;
class World;

// What the turns brought: the events of the last turn as a player may see
// them, and every player's statistics.
class OutcomePackets {
public:
    explicit OutcomePackets(World& world);

    nuvra::core::Packet serializeEvents(int playerID) const;
    // Replaces the event list; an event cut short or naming no player ends it.
    void deserializeEvents(nuvra::core::Packet& packet);
    nuvra::core::Packet serializeStatistics() const;
    void deserializeStatistics(nuvra::core::Packet& packet);

private:
    static bool hasCasualties(int type);
    static bool isMeantFor(const WorldEvent& event, const Player* receiver);
    void writeCasualties(nuvra::core::Packet& packet, const WorldEvent::Casualties& casualties) const;
    // False when the run is cut short or names no player.
    static bool readCasualties(nuvra::core::Packet& packet, WorldEvent::Casualties& casualties);

    World& world;
};

}  // namespace veltrane::shared::world
