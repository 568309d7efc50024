#include "Veltrane/Shared/World/PathFinder.h"

#include <functional>
#include <queue>

#include "Veltrane/Shared/World/Actor.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::shared::world {

using nuvra::core::Vector;

namespace {

const unsigned int UnitActor = 0;
const unsigned int Bomber = 2;
const unsigned int Lake = 0;

unsigned int countSteps(const std::list<Vector>& route) {
    return route.empty() ? PathFinder::Unreachable : static_cast<unsigned int>(route.size() - 1);
}

}  // namespace

// An entry of the open list. The list is ordered by total and, among equal
// totals, by the time of insertion; a node moved to a new place gets a new
// entry, and the entry it leaves behind is skipped when it comes up.
struct PathFinder::OpenEntry {
    float total;
    unsigned long long insertion;
    Node* node;

    bool operator>(const OpenEntry& other) const {
        return total != other.total ? total > other.total : insertion > other.insertion;
    }
};

PathFinder::PathFinder(World& world) : world(world) { rebuild(); }

PathFinder::~PathFinder() {}

void PathFinder::rebuild() {
    std::vector<Territory*>& territories = world.getTerritories();
    // Sized once, so that the links between nodes stay valid.
    nodes.clear();
    nodes.resize(territories.size());
    for (size_t index = 0; index < territories.size(); ++index) {
        if (territories[index] != nullptr) {
            nodes[index].territory = territories[index];
            nodes[index].position = territories[index]->getPosition();
        }
    }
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

std::list<Vector> PathFinder::findPath(const Vector& from, const Vector& to, const Actor* mover) {
    std::list<Vector> route;
    Node* start = findNode(from);
    Node* goal = findNode(to);
    if (start == nullptr || goal == nullptr) {
        return route;
    }
    ++searches;
    std::priority_queue<OpenEntry, std::vector<OpenEntry>, std::greater<OpenEntry>> open;
    auto insertOpen = [&](Node* node) {
        node->search = searches;
        node->open = true;
        node->insertion = ++insertions;
        open.push(OpenEntry{node->total, node->insertion, node});
    };
    start->cost = 0;
    start->estimate = getEstimate(*start, *goal);
    start->total = start->estimate;
    start->parent = nullptr;
    insertOpen(start);
    while (!open.empty()) {
        OpenEntry entry = open.top();
        open.pop();
        Node* node = entry.node;
        if (!node->open || node->insertion != entry.insertion) {
            continue;
        }
        node->open = false;
        if (node->position == to) {
            for (const Node* step = node->parent; step != nullptr; step = step->parent) {
                route.push_front(step->position);
            }
            route.push_back(to);
            return route;
        }
        for (Node* neighbour : node->neighbours) {
            float step = getCostInto(neighbour->territory, mover);
            if (step == Impassable) {
                continue;
            }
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
    return route;
}

std::list<Vector> PathFinder::findPath(const Territory* from, const Territory* to, const Actor* mover) {
    if (from == nullptr || to == nullptr) {
        return {};
    }
    return findPath(from->getPosition(), to->getPosition(), mover);
}

unsigned int PathFinder::getStepCount(const Vector& from, const Vector& to, const Actor* mover) {
    return countSteps(findPath(from, to, mover));
}

unsigned int PathFinder::getStepCount(const Territory* from, const Territory* to, const Actor* mover) {
    return countSteps(findPath(from, to, mover));
}

float PathFinder::getEstimate(const Vector& from, const Vector& to) const {
    return (world.getWorldPosition(from) - world.getWorldPosition(to)).length();
}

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

float PathFinder::getCostInto(const Territory* territory, const Actor* mover) const {
    if (territory == nullptr) {
        return Impassable;
    }
    if (mover == nullptr) {
        return StepCost;
    }
    bool bomber = mover->getActorType() == UnitActor && static_cast<const Unit*>(mover)->getType() == Bomber;
    if (bomber) {
        const Player* owner = mover->getOwner();
        bool unsupplied = owner != nullptr && owner->isComputer() && !territory->isSupplied(owner);
        return unsupplied ? UnsuppliedPenalty * StepCost : StepCost;
    }
    return territory->getTerrain() == Lake ? Impassable : StepCost;
}

float PathFinder::getEstimate(const Node& from, const Node& to) {
    return (from.territory->getWorldPosition() - to.territory->getWorldPosition()).length();
}

}  // namespace veltrane::shared::world
