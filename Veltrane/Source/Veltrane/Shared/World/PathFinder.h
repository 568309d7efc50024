#pragma once

#include <list>
#include <vector>

#include "Nuvra/Core/Vector.h"

namespace veltrane::shared::world {

class Actor;
class Player;
class Territory;
class World;

// Finds routes for units between territories: a best-first search of the A*
// kind over the territories' neighbour links. Ground units cannot enter
// lakes; a computer player's bombers avoid ground without supply. The graph
// mirrors the World's territories and is rebuilt whenever they are replaced.
// Searches write into the shared nodes, so only one may run at a time.
class PathFinder {
public:
    // Every step costs this much: the distance between the centres of two
    // horizontally adjacent territories.
    static constexpr float StepCost = 256;
    static constexpr float Impassable = -1;
    // A computer player's bomber pays this many steps for ground without supply.
    static constexpr float UnsuppliedPenalty = 10;
    // The step count of a target that cannot be reached.
    static constexpr unsigned int Unreachable = 4294967295u;

    // What a mover's step costs depend on. Movers alike in this pay alike
    // for every step, so their searches come out the same.
    struct MoverCosts {
        // Flat: every step costs the same. Ground: lakes are impassable.
        // SupplySeeking: a computer player's bomber, taxed off his supply.
        enum Kind { Flat, Ground, SupplySeeking };
        Kind kind;
        // Whose supply a computer player's bomber seeks; null otherwise.
        const Player* supplyOwner;

        bool operator==(const MoverCosts& other) const {
            return kind == other.kind && supplyOwner == other.supplyOwner;
        }
    };

    // While one lives, its maker promises that no owner, settlement or
    // alliance changes: supply is then worked out once per territory and
    // owner instead of once per search.
    class SteadySupply {
    public:
        explicit SteadySupply(PathFinder& pathFinder);
        ~SteadySupply();
        SteadySupply(const SteadySupply&) = delete;
        SteadySupply& operator=(const SteadySupply&) = delete;

    private:
        PathFinder& pathFinder;
    };

    explicit PathFinder(World& world);
    ~PathFinder();
    PathFinder(const PathFinder&) = delete;
    PathFinder& operator=(const PathFinder&) = delete;

    // One node per territory, linked like the territories' neighbours.
    void rebuild();
    // Changes with every rebuild, so that what was learnt of the old graph can be dropped.
    unsigned long long getRebuildCount() const { return rebuilds; }

    // The grid positions from the start to the goal, both included; empty when
    // there is no route or either position is outside the grid.
    std::list<nuvra::core::Vector> findPath(const nuvra::core::Vector& from, const nuvra::core::Vector& to,
                                            const Actor* mover);
    std::list<nuvra::core::Vector> findPath(const Territory* from, const Territory* to, const Actor* mover);
    // The number of steps of the route; Unreachable when there is none. The
    // same search as findPath's, counted without laying the route down.
    unsigned int getStepCount(const nuvra::core::Vector& from, const nuvra::core::Vector& to,
                              const Actor* mover);
    unsigned int getStepCount(const Territory* from, const Territory* to, const Actor* mover);

    // The distance of the two territories' centres in world units. It may
    // exceed the remaining cost: a diagonal step measures about 286 units.
    float getEstimate(const nuvra::core::Vector& from, const nuvra::core::Vector& to) const;
    // The cost of stepping from one territory into the other; Impassable when
    // the mover may not enter it or either position is outside the grid.
    float getCost(const nuvra::core::Vector& from, const nuvra::core::Vector& to, const Actor* mover) const;
    static MoverCosts getMoverCosts(const Actor* mover);

private:
    // The search values are only meaningful during the search that last
    // stamped the node; a node gets fresh values whenever it enters a list.
    struct Node {
        float cost = 0;
        float estimate = 0;
        std::vector<Node*> neighbours;
        Node* parent = nullptr;
        nuvra::core::Vector position;
        float total = 0;
        Territory* territory = nullptr;
        unsigned long long search = 0;
        bool open = false;
        // Among equal totals, the node inserted earlier is expanded first.
        unsigned long long insertion = 0;
        // Whether the node is supplied for supplyOwner, worked out in supplyEra.
        const Player* supplyOwner = nullptr;
        bool supplied = false;
        unsigned long long supplyEra = 0;
    };

    // An entry of the open list. The list is ordered by total and, among equal
    // totals, by the time of insertion; a node moved to a new place gets a new
    // entry, and the entry it leaves behind is skipped when it comes up.
    struct OpenEntry {
        float total;
        unsigned long long insertion;
        Node* node;

        bool operator>(const OpenEntry& other) const {
            return total != other.total ? total > other.total : insertion > other.insertion;
        }
    };

    // The goal node with its parents set back to the start; null when there
    // is no route or either position is outside the grid.
    const Node* search(const nuvra::core::Vector& from, const nuvra::core::Vector& to, const Actor* mover);
    void insertOpen(Node* node);
    float getEntryCost(Node* node, const MoverCosts& costs);
    Node* findNode(const nuvra::core::Vector& position);
    float getCostInto(const Territory* territory, const Actor* mover) const;
    // Supplied only counts for a computer player's bomber.
    static float priceStep(const Territory& territory, const MoverCosts& costs, bool supplied);
    static float getEstimate(const Node& from, const Node& to);

    std::vector<Node> nodes;
    World& world;
    unsigned long long rebuilds = 0;
    // Supply found in an earlier era is out of date; every search starts a
    // new era unless supply is steady.
    unsigned long long supplyEra = 0;
    bool steadySupply = false;
    unsigned long long searches = 0;
    unsigned long long insertions = 0;
    // A heap, kept between searches so that a search allocates nothing.
    std::vector<OpenEntry> open;
};

}  // namespace veltrane::shared::world
