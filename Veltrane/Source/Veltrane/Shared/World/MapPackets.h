#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "Nuvra/Core/Packet.h"

namespace veltrane::shared::world {

class World;

// The territory grid, sent once per game, and the territories a player knows.
class MapPackets {
public:
    explicit MapPackets(World& world);

    nuvra::core::Packet serializeTerritories() const;
    // Replaces the grid, and the world's resolved size with the grid's, when
    // the packet lists exactly every cell of a grid of one of the world's
    // sizes, each at its own position; otherwise nothing changes.
    void deserializeTerritories(nuvra::core::Packet& packet);
    // Throws for an id that names no player.
    nuvra::core::Packet serializeVisibleTerritories(int playerID) const;
    void deserializeVisibleTerritories(nuvra::core::Packet& packet);

private:
    struct TerritoryRecord;

    // The size whose grid has so many cells, if any.
    static std::optional<unsigned int> findGridSize(std::size_t territoryCount);
    static bool isCompleteGrid(const std::vector<TerritoryRecord>& records, unsigned int side);
    void replaceTerritories(const std::vector<TerritoryRecord>& records);

    World& world;
};

}  // namespace veltrane::shared::world
