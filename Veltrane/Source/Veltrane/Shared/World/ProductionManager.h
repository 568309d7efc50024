#pragma once

#include <vector>

namespace veltrane::shared::world {

class Player;
class Territory;
class World;

// Gives the players their reinforcements once per turn: the operations whose
// countdown ran out, a production rate for every settlement worked out from
// the owner's whole empire, and the units the settlements complete.
class ProductionManager {
public:
    explicit ProductionManager(World& world);

    void run();
    void grantOperations(const std::vector<Player*>& players);
    // An empire's budget is spread over its settlements by the inverse of their
    // distance from its raised weighted centre, less the owner's handicap.
    void updateProductionRates(const std::vector<Player*>& players,
                               const std::vector<Territory*>& territories);
    void produceUnits(const std::vector<Player*>& players);

private:
    World& world;
};

}  // namespace veltrane::shared::world
