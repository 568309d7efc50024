#pragma once

#include <vector>

#include "Nuvra/Core/Vector.h"
#include "Veltrane/Shared/World/PathFinder.h"
#include "WorldFixture.h"

namespace veltrane::shared::world::test {

// A World holding a laid-out grid: territories of one size (0-4: 10 to 18
// cells a side) with their neighbour links and a path finder built for them.
class GridFixture : public WorldFixture {
protected:
    static void layOutGrid(unsigned int size) {
        World& world = getWorld();
        world.setSize(size);
        world.resolveSettings();
        world.createGrid();
        world.linkNeighbours();
        world.getPathFinder().rebuild();
    }

    static nuvra::core::Vector cell(int column, int row) {
        return nuvra::core::Vector(static_cast<float>(column), static_cast<float>(row), 0, 1);
    }

    static std::vector<nuvra::core::Vector> positionsOf(const std::vector<Territory*>& territories) {
        std::vector<nuvra::core::Vector> positions;
        for (const Territory* territory : territories) {
            positions.push_back(territory->getPosition());
        }
        return positions;
    }
};

}  // namespace veltrane::shared::world::test
