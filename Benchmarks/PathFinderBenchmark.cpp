// links: VeltraneSharedWorld
// Routes corner to corner on the largest grid, for a trooper (lakes
// impassable) and a computer player's bomber (ground without supply costs ten
// steps), beside Boost Graph's astar_search over the same territory graph
// with the same step costs and the same estimate, and beside a plain
// breadth-first search over the same neighbour links.
#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>
#include <cmath>
#include <deque>
#include <list>
#include <unordered_map>
#include <vector>

#include "Nuvra/Core/Vector.h"
#include "Support/Comparisons.h"
#include "Support/GeneratedWorld.h"
#include "Veltrane/Shared/World/PathFinder.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"

namespace {

using nuvra::core::Vector;
using veltrane::benchmarks::Ratio;
using veltrane::shared::world::PathFinder;
using veltrane::shared::world::Territory;
using veltrane::shared::world::Unit;
using veltrane::shared::world::World;

const unsigned int Trooper = 0;
const unsigned int Bomber = 2;
const Vector From(1, 1, 0, 1);
const Vector To(16, 16, 0, 1);

// The generated world in which the computer player holds every large city.
class LargestWorld : public veltrane::benchmarks::GeneratedWorld {
public:
    LargestWorld() {
        // Land at both ends, so that every search finds a route.
        world.getTerritoryAt(From)->setTerrain(1);
        world.getTerritoryAt(To)->setTerrain(1);
        for (Territory* territory : world.getTerritories()) {
            if (territory->getSettlement() == 2) {
                Unit* holder = world.createUnit(0, computer, territory);
                territory->addUnit(holder, false, nullptr);
                territory->updateOwner();
            }
        }
    }
};

using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                    boost::property<boost::edge_weight_t, float>>;
using Vertex = Graph::vertex_descriptor;

// The territories as a Boost graph, one vertex per territory by id; every
// link weighs what the mover pays to step into its target.
Graph makeGraph(World& world, const Unit& mover) {
    std::vector<Territory*>& territories = world.getTerritories();
    Graph graph(territories.size());
    PathFinder& pathFinder = world.getPathFinder();
    for (Territory* territory : territories) {
        for (Territory* neighbour : territory->getNeighbours()) {
            float cost = pathFinder.getCost(territory->getPosition(), neighbour->getPosition(), &mover);
            if (cost != PathFinder::Impassable) {
                boost::add_edge(territory->getID(), neighbour->getID(), cost, graph);
            }
        }
    }
    return graph;
}

// The path finder's estimate: the distance of the centres.
class CentreDistance : public boost::astar_heuristic<Graph, float> {
public:
    CentreDistance(World& world, Vertex goal) : world(world), goal(world.getTerritories()[goal]) {}
    float operator()(Vertex vertex) const {
        Vector difference = world.getTerritories()[vertex]->getWorldPosition() - goal->getWorldPosition();
        return difference.length();
    }

private:
    World& world;
    const Territory* goal;
};

struct GoalReached {};

class StopAtGoal : public boost::default_astar_visitor {
public:
    explicit StopAtGoal(Vertex goal) : goal(goal) {}
    void examine_vertex(Vertex vertex, const Graph&) const {
        if (vertex == goal) {
            throw GoalReached();
        }
    }

private:
    Vertex goal;
};

std::list<Vector> boostAStar(World& world, const Graph& graph, Vertex start, Vertex goal,
                             std::vector<Vertex>& predecessors, std::vector<float>& distances) {
    try {
        boost::astar_search(graph, start, CentreDistance(world, goal),
                            boost::predecessor_map(predecessors.data())
                                .distance_map(distances.data())
                                .visitor(StopAtGoal(goal)));
    } catch (const GoalReached&) {
        std::list<Vector> route;
        for (Vertex vertex = goal;; vertex = predecessors[vertex]) {
            route.push_front(world.getTerritories()[vertex]->getPosition());
            if (vertex == start) {
                return route;
            }
        }
    }
    return {};
}

std::list<Vector> breadthFirst(World& world, const Vector& from, const Vector& to) {
    Territory* start = world.getTerritoryAt(from);
    Territory* goal = world.getTerritoryAt(to);
    std::unordered_map<Territory*, Territory*> parents{{start, nullptr}};
    std::deque<Territory*> queue{start};
    while (!queue.empty()) {
        Territory* territory = queue.front();
        queue.pop_front();
        if (territory == goal) {
            std::list<Vector> route;
            for (Territory* step = goal; step != nullptr; step = parents[step]) {
                route.push_front(step->getPosition());
            }
            return route;
        }
        for (Territory* neighbour : territory->getNeighbours()) {
            if (parents.emplace(neighbour, territory).second) {
                queue.push_back(neighbour);
            }
        }
    }
    return {};
}

void findCornerToCorner(benchmark::State& state, unsigned int unitType) {
    LargestWorld largest;
    Unit unit(1000, unitType, largest.computer, nullptr);
    for (auto _ : state) {
        benchmark::DoNotOptimize(largest.world.getPathFinder().findPath(From, To, &unit));
    }
}

void boostCornerToCorner(benchmark::State& state, unsigned int unitType) {
    LargestWorld largest;
    Unit unit(1000, unitType, largest.computer, nullptr);
    Graph graph = makeGraph(largest.world, unit);
    Vertex start = static_cast<Vertex>(largest.world.getTerritoryIndexAt(From));
    Vertex goal = static_cast<Vertex>(largest.world.getTerritoryIndexAt(To));
    std::vector<Vertex> predecessors(boost::num_vertices(graph));
    std::vector<float> distances(boost::num_vertices(graph));
    for (auto _ : state) {
        benchmark::DoNotOptimize(boostAStar(largest.world, graph, start, goal, predecessors, distances));
    }
}

void PathFinderTrooperCornerToCorner(benchmark::State& state) { findCornerToCorner(state, Trooper); }
BENCHMARK(PathFinderTrooperCornerToCorner);

void BoostAStarTrooperCornerToCorner(benchmark::State& state) { boostCornerToCorner(state, Trooper); }
BENCHMARK(BoostAStarTrooperCornerToCorner);

void PathFinderComputerBomberCornerToCorner(benchmark::State& state) { findCornerToCorner(state, Bomber); }
BENCHMARK(PathFinderComputerBomberCornerToCorner);

void BoostAStarComputerBomberCornerToCorner(benchmark::State& state) { boostCornerToCorner(state, Bomber); }
BENCHMARK(BoostAStarComputerBomberCornerToCorner);

void BreadthFirstCornerToCorner(benchmark::State& state) {
    LargestWorld largest;
    for (auto _ : state) {
        benchmark::DoNotOptimize(breadthFirst(largest.world, From, To));
    }
}
BENCHMARK(BreadthFirstCornerToCorner);

// For information: the path finder works out the bomber's costs as it goes,
// where the Boost graph has them in its edges from the start.
const Ratio trooperRoute("Trooper route / Boost Graph astar_search", "PathFinderTrooperCornerToCorner",
                         "BoostAStarTrooperCornerToCorner", 0);
const Ratio bomberRoute("Computer bomber route / Boost Graph astar_search",
                        "PathFinderComputerBomberCornerToCorner", "BoostAStarComputerBomberCornerToCorner",
                        0);

}  // namespace
