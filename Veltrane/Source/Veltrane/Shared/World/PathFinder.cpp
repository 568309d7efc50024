/*
 * Route queries on the territory graph all end in one search, which leaves its answer as a chain
 * of parent pointers in the shared nodes; findPath and getStepCount read that chain at once,
 * before a later search overwrites it. Nodes are not wiped between searches. Instead each search
 * takes a new number, and a node's values count only if it carries that number. Supply answers are
 * cached on the nodes in the same way, with an era and an owner as their stamp.
 */
#include "Veltrane/Shared/World/PathFinder.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "Veltrane/Shared/World/Actor.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::shared::world {

using nuvra::core::Vector;

namespace {

// The values of getActorType, Unit::getType and Territory::getTerrain, in that order, that the
// step costs depend on.
const unsigned int UnitActor = 0;
const unsigned int Bomber = 2;
const unsigned int Lake = 0;

}  // namespace

// The new era discards supply cached before the promise was made; from here on search leaves the
// era alone, so that later searches can share what earlier ones found.
PathFinder::SteadySupply::SteadySupply(PathFinder& pathFinder) : pathFinder(pathFinder) {
    pathFinder.steadySupply = true;
    ++pathFinder.supplyEra;
}

PathFinder::SteadySupply::~SteadySupply() {
    pathFinder.steadySupply = false;
    ++pathFinder.supplyEra;
}

PathFinder::PathFinder(World& world) : world(world) { rebuild(); }

PathFinder::~PathFinder() {}

// New nodes start with search and supplyEra at 0. Both counters are at least 1 by the time a
// search compares them, so a fresh node is never mistaken for one already visited or already
// checked for supply.
void PathFinder::rebuild() {
    ++rebuilds;
    std::vector<Territory*>& territories = world.getTerritories();
    // Sized once, so that the links between nodes stay valid.
    nodes.clear();
    nodes.resize(territories.size());
    for (size_t index = 0; index < territories.size(); ++index) {
        // An empty slot keeps a blank node, so that a node's index stays equal to the index
        // getTerritoryIndexAt returns.
        if (territories[index] != nullptr) {
            nodes[index].territory = territories[index];
            nodes[index].position = territories[index]->getPosition();
        }
    }
    // Linking needs a second pass, because a neighbour may have a higher index and its node must
    // already have its territory.
    for (Node& node : nodes) {
        if (node.territory == nullptr) {
            continue;
        }
        for (const Territory* neighbour : node.territory->getNeighbours()) {
            int index = world.getTerritoryIndexAt(neighbour->getPosition());
            if (index >= 0 && static_cast<size_t>(index) < nodes.size() &&
                nodes[index].territory != nullptr) {
                node.neighbours.push_back(&nodes[index]);
            }
        }
    }
}

// Follows the parents from the goal back to the start, putting each in front. For a route A, B, C
// the chain from C gives B and then A, and C is appended last. When both positions are the same
// the route holds just that one.
std::list<Vector> PathFinder::findPath(const Vector& from, const Vector& to, const Actor* mover) {
    std::list<Vector> route;
    const Node* goal = search(from, to, mover);
    if (goal == nullptr) {
        return route;
    }
    for (const Node* step = goal->parent; step != nullptr; step = step->parent) {
        route.push_front(step->position);
    }
    route.push_back(to);
    return route;
}

const PathFinder::Node* PathFinder::search(const Vector& from, const Vector& to, const Actor* mover) {
    Node* start = findNode(from);
    Node* goal = findNode(to);
    if (start == nullptr || goal == nullptr) {
        return nullptr;
    }
    ++searches;
    // Without a steady supply promise, ownership may have changed since the last search, so each
    // search works supply out afresh.
    if (!steadySupply) {
        ++supplyEra;
    }
    MoverCosts costs = getMoverCosts(mover);
    open.clear();
    // With a cost of 0 no way back into the start can be cheaper, so its parent stays null and
    // ends the chain its readers follow.
    start->cost = 0;
    start->estimate = getEstimate(*start, *goal);
    start->total = start->estimate;
    start->parent = nullptr;
    insertOpen(start);
    while (!open.empty()) {
        // std::greater turns the standard max-heap round, so the entry with the smallest total
        // comes out first.
        std::pop_heap(open.begin(), open.end(), std::greater<OpenEntry>());
        OpenEntry entry = open.back();
        open.pop_back();
        Node* node = entry.node;
        // The heap cannot move an entry, so a cheaper way adds a second one. Only the entry with
        // the node's latest insertion number counts, and a closed node's leftovers are dropped.
        if (!node->open || node->insertion != entry.insertion) {
            continue;
        }
        node->open = false;
        // Only the goal's node can stand at the goal's position.
        if (node == goal && node->position == to) {
            return node;
        }
        for (Node* neighbour : node->neighbours) {
            float step = getEntryCost(neighbour, costs);
            // Impassable is negative and must be caught before the addition, or it would make the
            // way cheaper.
            if (step == Impassable) {
                continue;
            }
            // Closed nodes are tested as well as open ones: the estimate can be too high, so a
            // node may be closed before its cheapest way is found, and it is then opened again.
            // With a stored cost of 768, a way of 512 replaces it, while another of 768 does not,
            // so the first of equal ways stands.
            float cost = step + node->cost;
            // A node already in a list keeps its values unless this way is cheaper.
            if (neighbour->search == searches && !(cost < neighbour->cost)) {
                continue;
            }
            neighbour->cost = cost;
            neighbour->parent = node;
            neighbour->estimate = getEstimate(*neighbour, *goal);
            neighbour->total = neighbour->estimate + neighbour->cost;
            insertOpen(neighbour);
        }
        // Closed: stamped by this search but no longer open.
    }
    return nullptr;
}

// Total, cost and parent must be set before the call, since the entry copies the total. The new
// insertion number also invalidates any entry the node already has in the heap.
void PathFinder::insertOpen(Node* node) {
    node->search = searches;
    node->open = true;
    node->insertion = ++insertions;
    open.push_back(OpenEntry{node->total, node->insertion, node});
    std::push_heap(open.begin(), open.end(), std::greater<OpenEntry>());
}

float PathFinder::getEntryCost(Node* node, const MoverCosts& costs) {
    // The owner is compared as well as the era, because under SteadySupply searches for different
    // owners share one era. For the other kinds of mover the supplied flag may be stale, which
    // does no harm as priceStep ignores it.
    if (costs.kind == MoverCosts::SupplySeeking &&
        (node->supplyEra != supplyEra || node->supplyOwner != costs.supplyOwner)) {
        node->supplied = node->territory->isSupplied(costs.supplyOwner);
        node->supplyOwner = costs.supplyOwner;
        node->supplyEra = supplyEra;
    }
    return priceStep(*node->territory, costs, node->supplied);
}

std::list<Vector> PathFinder::findPath(const Territory* from, const Territory* to, const Actor* mover) {
    if (from == nullptr || to == nullptr) {
        return {};
    }
    return findPath(from->getPosition(), to->getPosition(), mover);
}

// Counts the parents and not the goal, which gives the steps between territories: A, B, C yields
// 2, and a start that is also the goal yields 0.
unsigned int PathFinder::getStepCount(const Vector& from, const Vector& to, const Actor* mover) {
    const Node* goal = search(from, to, mover);
    if (goal == nullptr) {
        return Unreachable;
    }
    unsigned int steps = 0;
    for (const Node* step = goal->parent; step != nullptr; step = step->parent) {
        ++steps;
    }
    return steps;
}

unsigned int PathFinder::getStepCount(const Territory* from, const Territory* to, const Actor* mover) {
    if (from == nullptr || to == nullptr) {
        return Unreachable;
    }
    return getStepCount(from->getPosition(), to->getPosition(), mover);
}

float PathFinder::getEstimate(const Vector& from, const Vector& to) const {
    return (world.getWorldPosition(from) - world.getWorldPosition(to)).length();
}

// Only the territory being entered sets the price. The two positions are not checked for being
// neighbours, so the caller must pass adjacent ones.
float PathFinder::getCost(const Vector& from, const Vector& to, const Actor* mover) const {
    if (world.getTerritoryAt(from) == nullptr) {
        return Impassable;
    }
    return getCostInto(world.getTerritoryAt(to), mover);
}

PathFinder::Node* PathFinder::findNode(const Vector& position) {
    int index = world.getTerritoryIndexAt(position);
    if (index < 0 || static_cast<size_t>(index) >= nodes.size() || nodes[index].territory == nullptr) {
        return nullptr;
    }
    return &nodes[index];
}

PathFinder::MoverCosts PathFinder::getMoverCosts(const Actor* mover) {
    if (mover == nullptr) {
        return {MoverCosts::Flat, nullptr};
    }
    // The actor type is tested first because the cast to Unit is only valid for a unit.
    bool bomber = mover->getActorType() == UnitActor && static_cast<const Unit*>(mover)->getType() == Bomber;
    if (!bomber) {
        return {MoverCosts::Ground, nullptr};
    }
    const Player* owner = mover->getOwner();
    // A bomber that has no owner or belongs to a human has no supply to seek, but still flies over
    // lakes.
    if (owner == nullptr || !owner->isComputer()) {
        return {MoverCosts::Flat, nullptr};
    }
    return {MoverCosts::SupplySeeking, owner};
}

// Asks the territory directly instead of the nodes' cache, so the answer is current even outside a
// search or under SteadySupply.
float PathFinder::getCostInto(const Territory* territory, const Actor* mover) const {
    if (territory == nullptr) {
        return Impassable;
    }
    MoverCosts costs = getMoverCosts(mover);
    bool supplied = costs.kind == MoverCosts::SupplySeeking && territory->isSupplied(costs.supplyOwner);
    return priceStep(*territory, costs, supplied);
}

float PathFinder::priceStep(const Territory& territory, const MoverCosts& costs, bool supplied) {
    switch (costs.kind) {
        case MoverCosts::Flat:
            return StepCost;
        case MoverCosts::SupplySeeking:
            // An unsupplied step costs 2560, so a detour of nine supplied steps at 2304 is still
            // cheaper than crossing one unsupplied territory.
            return supplied ? StepCost : UnsuppliedPenalty * StepCost;
        case MoverCosts::Ground:
            break;
    }
    // Only Ground movers get here, so lakes stop nobody else.
    return territory.getTerrain() == Lake ? Impassable : StepCost;
}

float PathFinder::getEstimate(const Node& from, const Node& to) {
    // The length of the difference of the centres, term by term in the order
    // of the vector's own length, so that every search ranks alike.
    const Vector& a = from.territory->getWorldPosition();
    const Vector& b = to.territory->getWorldPosition();
    float x = a.getX() - b.getX();
    float y = a.getY() - b.getY();
    float z = a.getZ() - b.getZ();
    return std::sqrt(x * x + y * y + z * z);
}

}  // namespace veltrane::shared::world
