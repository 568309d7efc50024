#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "Nuvra/Core/Vector.h"
#include "Veltrane/Shared/World/PathFinder.h"

namespace veltrane::shared::world {

class Actor;
class Territory;
class World;

// The path finder's step counts, each searched once and then remembered for
// as long as it must come out the same. Movers that pay alike for every step
// (PathFinder::MoverCosts) share their counts. A ground unit's or a flat
// mover's costs follow the graph and the terrain alone, so its counts last
// until a rebuild or a change of terrain (or of a territory's place, which
// the estimate reads); a computer player's bomber pays by the supply of its
// owner, which every turn may change, so its counts last one planning.
class StepCounts {
public:
    explicit StepCounts(World& world);

    // Called before a computer player plans; during the planning no owner,
    // settlement, alliance or terrain changes.
    void beginPlanning();
    unsigned int get(const Territory* from, const Territory* to, const Actor* mover);

private:
    struct Key {
        const Territory* from;
        const Territory* to;
        PathFinder::MoverCosts costs;

        bool operator==(const Key& other) const {
            return from == other.from && to == other.to && costs == other.costs;
        }
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    using Counts = std::unordered_map<Key, unsigned int, KeyHash>;

    // What the lasting counts were found on.
    struct TerritoryState {
        const Territory* territory;
        unsigned int terrain;
        nuvra::core::Vector worldPosition;

        bool operator==(const TerritoryState& other) const;
    };
    std::vector<TerritoryState> describeTerritories() const;

    World& world;
    Counts lasting;
    Counts planning;
    unsigned long long rebuildCount = 0;
    std::vector<TerritoryState> territories;
};

}  // namespace veltrane::shared::world
