#pragma once

#include <vector>

#include "Nuvra/Core/Packet.h"

namespace veltrane::shared::world {

class World;

// The territory grid, sent once per game, and the territories a player knows.
class MapPackets {
public:
    explicit MapPackets(World& world);

    nuvra::core::Packet serializeTerritories() const;
    // Replaces the grid when the packet lists exactly every cell of the
    // world's resolved dimensions, each at its own position; otherwise
    // nothing changes.
    void deserializeTerritories(nuvra::core::Packet& packet);
    // Throws for an id that names no player.
    nuvra::core::Packet serializeVisibleTerritories(int playerID) const;
    void deserializeVisibleTerritories(nuvra::core::Packet& packet);

private:
    struct TerritoryRecord;

    bool isCompleteGrid(const std::vector<TerritoryRecord>& records) const;
    void replaceTerritories(const std::vector<TerritoryRecord>& records);

    World& world;
};

}  // namespace veltrane::shared::world
