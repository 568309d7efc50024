#pragma once

#include <vector>

namespace veltrane::shared::world {

class Territory;
class World;

// Shapes the terrain and settlements of a freshly laid-out grid: a look per
// territory, cities and large cities, mountains and lakes, redrawn until all
// inner land is connected, and a name for every settlement. It keeps no state;
// every draw comes from the engine's generator, seeded with the world's seed.
class WorldGenerator {
public:
    explicit WorldGenerator(World& world);

    void generate();

private:
    void resetTerritories();
    void placeSettlements();
    // Takes ids from the back of the order until count settlements of the kind stand.
    void placeSettlementsOf(unsigned int kind, unsigned int count, std::vector<unsigned int>& order);
    void placeTerrain();
    // Every inner territory that is no lake reaches every other over such territories.
    bool isInnerLandConnected() const;
    void nameSettlements();
    static bool canHoldSettlement(Territory& territory);

    World& world;
};

}  // namespace veltrane::shared::world
