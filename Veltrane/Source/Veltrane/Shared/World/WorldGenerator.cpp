#include "Veltrane/Shared/World/WorldGenerator.h"

#include <deque>

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Random.h"
#include "Nuvra/Core/StringManager.h"
#include "Veltrane/Shared/World/PathFinder.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::shared::world {

using nuvra::core::getRandomInteger;
using nuvra::core::getRandomPermutation;

namespace {

const unsigned int Lake = 0;
const unsigned int Plain = 1;
const unsigned int Mountain = 2;
const unsigned int City = 1;
const unsigned int LargeCity = 2;
const unsigned int HighestVariation = 9;
// Territory records carry a settlement's name number in one byte, and 255
// stands for no name there; higher numbers would show another city's name.
const unsigned int HighestCityNameNumber = 254;

// A random order of every territory id; ids are taken from its back.
std::vector<unsigned int> drawOrder(size_t territoryCount) {
    return getRandomPermutation(static_cast<unsigned int>(territoryCount - 1));
}

}  // namespace

WorldGenerator::WorldGenerator(World& world) : world(world) {}

void WorldGenerator::generate() {
    // Without territories there is nothing to draw an order of.
    if (!world.getTerritories().empty()) {
        // Each try redraws the whole layout; only connected inner land is kept.
        do {
            resetTerritories();
            placeSettlements();
            placeTerrain();
        } while (!isInnerLandConnected());
        nameSettlements();
    }
    world.getPathFinder().rebuild();
}

void WorldGenerator::resetTerritories() {
    for (Territory* territory : world.getTerritories()) {
        territory->setVariation(static_cast<int>(getRandomInteger(HighestVariation)));
        territory->setTerrain(Plain);
        territory->setSettlement(0);
    }
    world.setSettlementPoints(0);
}

void WorldGenerator::placeSettlements() {
    // 5, 7.5 or 10 per cent of the territories for each kind, by civilization,
    // rounded to the nearest whole number with halves away from zero.
    unsigned int territoryCount = static_cast<unsigned int>(world.getTerritories().size());
    unsigned int count = (territoryCount * (world.getCivilization() + 2) + 20) / 40;
    std::vector<unsigned int> order = drawOrder(territoryCount);
    placeSettlementsOf(LargeCity, count, order);
    placeSettlementsOf(City, count, order);
}

void WorldGenerator::placeSettlementsOf(unsigned int kind, unsigned int count,
                                        std::vector<unsigned int>& order) {
    for (unsigned int placed = 0; placed < count && !order.empty();) {
        Territory& territory = *world.getTerritories()[order.back()];
        order.pop_back();
        if (canHoldSettlement(territory)) {
            territory.setSettlement(kind);
            world.setSettlementPoints(world.getSettlementPoints() + kind);
            ++placed;
        }
    }
}

bool WorldGenerator::canHoldSettlement(Territory& territory) {
    if (territory.isEdge() || territory.getSettlement() != 0) {
        return false;
    }
    for (const Territory* neighbour : territory.getNeighbours()) {
        if (neighbour->getSettlement() != 0) {
            return false;
        }
    }
    return true;
}

void WorldGenerator::placeTerrain() {
    // 10 per cent mountains and 7.5 per cent lakes per density step, truncated.
    unsigned int territoryCount = static_cast<unsigned int>(world.getTerritories().size());
    unsigned int mountains = territoryCount * (world.getMountainDensity(true) + 1) / 10;
    unsigned int lakes = territoryCount * 3 * (world.getLakeDensity(true) + 1) / 40;
    std::vector<unsigned int> order = drawOrder(territoryCount);
    // Lakes go on with the order the mountains left; settlements are passed over.
    for (unsigned int placed = 0; placed < mountains + lakes && !order.empty();) {
        Territory& territory = *world.getTerritories()[order.back()];
        order.pop_back();
        if (territory.getSettlement() == 0) {
            territory.setTerrain(placed < mountains ? Mountain : Lake);
            ++placed;
        }
    }
}

bool WorldGenerator::isInnerLandConnected() const {
    auto isInnerLand = [](const Territory* territory) {
        return !territory->isEdge() && territory->getTerrain() != Lake;
    };
    std::vector<bool> visited(world.getTerritories().size(), false);
    std::deque<Territory*> queue;
    size_t innerLand = 0;
    for (Territory* territory : world.getTerritories()) {
        if (isInnerLand(territory)) {
            if (innerLand == 0) {
                queue.push_back(territory);
                visited[territory->getID()] = true;
            }
            ++innerLand;
        }
    }
    size_t reached = 0;
    while (!queue.empty()) {
        Territory* territory = queue.front();
        queue.pop_front();
        ++reached;
        for (Territory* neighbour : territory->getNeighbours()) {
            if (isInnerLand(neighbour) && !visited[neighbour->getID()]) {
                visited[neighbour->getID()] = true;
                queue.push_back(neighbour);
            }
        }
    }
    return reached == innerLand;
}

void WorldGenerator::nameSettlements() {
    // Each settlement gets a name of its own while names remain.
    nuvra::core::StringManager& strings = nuvra::core::Singleton<nuvra::core::StringManager>::getInstance();
    std::vector<int> names;
    for (unsigned int number = 0; number <= HighestCityNameNumber; ++number) {
        if (strings.find("lCity" + nuvra::core::toString(number)) != nullptr) {
            names.push_back(static_cast<int>(number));
        }
    }
    for (Territory* territory : world.getTerritories()) {
        if (territory->getSettlement() == 0) {
            continue;
        }
        if (names.empty()) {
            territory->setCityNameIndex(-1);
            continue;
        }
        unsigned int index = getRandomInteger(static_cast<unsigned int>(names.size() - 1));
        territory->setCityNameIndex(names[index]);
        names[index] = names.back();
        names.pop_back();
    }
}

}  // namespace veltrane::shared::world
