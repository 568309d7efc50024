#pragma once

#include <list>
#include <vector>

#include "Nuvra/Core/Vector.h"

namespace veltrane::shared::world {

class Actor;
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

    explicit PathFinder(World& world);
    ~PathFinder();
    PathFinder(const PathFinder&) = delete;
    PathFinder& operator=(const PathFinder&) = delete;

    // One node per territory, linked like the territories' neighbours.
    void rebuild();

    // The grid positions from the start to the goal, both included; empty when
    // there is no route or either position is outside the grid.
    std::list<nuvra::core::Vector> findPath(const nuvra::core::Vector& from, const nuvra::core::Vector& to,
                                            const Actor* mover);
    std::list<nuvra::core::Vector> findPath(const Territory* from, const Territory* to, const Actor* mover);
    // The number of steps of the route; Unreachable when there is none.
    unsigned int getStepCount(const nuvra::core::Vector& from, const nuvra::core::Vector& to,
                              const Actor* mover);
    unsigned int getStepCount(const Territory* from, const Territory* to, const Actor* mover);

    // The distance of the two territories' centres in world units. It may
    // exceed the remaining cost: a diagonal step measures about 286 units.
    float getEstimate(const nuvra::core::Vector& from, const nuvra::core::Vector& to) const;
    // The cost of stepping from one territory into the other; Impassable when
    // the mover may not enter it or either position is outside the grid.
    float getCost(const nuvra::core::Vector& from, const nuvra::core::Vector& to, const Actor* mover) const;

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
    };

    struct OpenEntry;

    Node* findNode(const nuvra::core::Vector& position);
    float getCostInto(const Territory* territory, const Actor* mover) const;
    static float getEstimate(const Node& from, const Node& to);

    std::vector<Node> nodes;
    World& world;
    unsigned long long searches = 0;
    unsigned long long insertions = 0;
};

}  // namespace veltrane::shared::world
