/*
 * Answers step counts from two hash maps and asks the path finder just for keys it has not met.
 * Counts that depend on supply go into one map, emptied at the start of a planning; the rest go
 * into another, emptied when the path finder's rebuild count or the recorded territories differ.
 * beginPlanning must therefore run before the calls to get that rely on a changed world.
 */
#include "Veltrane/Shared/World/StepCounts.h"

#include <boost/functional/hash.hpp>
#include <utility>

#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::shared::world {

StepCounts::StepCounts(World& world) : world(world) {}

void StepCounts::beginPlanning() {
    planning.clear();
    unsigned long long rebuilds = world.getPathFinder().getRebuildCount();
    std::vector<TerritoryState> current = describeTerritories();
    // The comparison goes index by index, so reordered territories count as a change too.
    if (rebuilds != rebuildCount || current != territories) {
        lasting.clear();
        rebuildCount = rebuilds;
        territories = std::move(current);
    }
}

unsigned int StepCounts::get(const Territory* from, const Territory* to, const Actor* mover) {
    PathFinder::MoverCosts costs = PathFinder::getMoverCosts(mover);
    Counts& counts = costs.kind == PathFinder::MoverCosts::SupplySeeking ? planning : lasting;
    // One lookup both finds and reserves the entry; the 0 is a placeholder, overwritten at once
    // when the key is new.
    auto [entry, added] = counts.try_emplace(Key{from, to, costs}, 0);
    if (added) {
        entry->second = world.getPathFinder().getStepCount(from, to, mover);
    }
    return entry->second;
}

// Combining depends on order, so the ways from A to B and from B to A hash apart, as their keys
// differ. A field added to the costs' equality may stay out of the hash, but nothing equality
// ignores may enter it.
std::size_t StepCounts::KeyHash::operator()(const Key& key) const {
    std::size_t seed = 0;
    boost::hash_combine(seed, key.from);
    boost::hash_combine(seed, key.to);
    boost::hash_combine(seed, static_cast<int>(key.costs.kind));
    boost::hash_combine(seed, key.costs.supplyOwner);
    return seed;
}

bool StepCounts::TerritoryState::operator==(const TerritoryState& other) const {
    return territory == other.territory && terrain == other.terrain && worldPosition == other.worldPosition;
}

std::vector<StepCounts::TerritoryState> StepCounts::describeTerritories() const {
    std::vector<TerritoryState> states;
    states.reserve(world.getTerritories().size());
    for (const Territory* territory : world.getTerritories()) {
        if (territory == nullptr) {
            // A gap keeps its slot, so later states stay aligned with the world's vector.
            states.push_back({nullptr, 0, nuvra::core::Vector()});
        } else {
            states.push_back({territory, territory->getTerrain(), territory->getWorldPosition()});
        }
    }
    return states;
}

}  // namespace veltrane::shared::world
