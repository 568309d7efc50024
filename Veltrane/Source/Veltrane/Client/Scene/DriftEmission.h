#pragma once

#include <vector>

#include "Nuvra/Core/Entity.h"
#include "Nuvra/Core/Vector.h"

namespace veltrane::shared::world {
class Territory;
}

namespace veltrane::client::scene {

// Where sand drifts in a territory: the ridge cells of the ground topography
// above a quarter of the height, away from high ground, within the 8 x 8
// height-field samples from 8 x column, 8 x row. That block is not shifted
// for odd rows, where the territory's own samples lie half a territory
// further right, so there it takes in the neighbour's half.
class DriftEmission {
public:
    // Collects the spawn points from the ground topography as it stands;
    // without a territory there are none.
    explicit DriftEmission(const shared::world::Territory* territory);

    // A random point of a random spawn cell, on the terrain and 4 units above
    // it, in world space with the world's axes. Without spawn points, which
    // the emitter then never asks for, the territory's centre.
    nuvra::core::Entity emit() const;

    const shared::world::Territory* getTerritory() const { return territory; }
    // Height-field positions, row by row.
    const std::vector<nuvra::core::Vector>& getSpawnPoints() const { return spawnPoints; }

private:
    // Not owned.
    const shared::world::Territory* territory;
    std::vector<nuvra::core::Vector> spawnPoints;
};

}  // namespace veltrane::client::scene
