#pragma once

#include <utility>
#include <vector>

#include "Nuvra/Core/Vector.h"
#include "Veltrane/Shared/World/PathFinder.h"
#include "WorldFixture.h"
#include "WorldTypes.h"

namespace veltrane::shared::world::test {

// A small hand-built world in a running game: a few territories in the first
// row of the grid, linked only as a test says, and players who receive no
// operations unless a test asks for them.
class TurnFixture : public WorldFixture {
protected:
    using Links = std::vector<std::pair<unsigned int, unsigned int>>;

    // Territory n stands at column n of row 0; each link joins two of them both ways.
    static void buildWorld(const std::vector<unsigned int>& terrains, const Links& links) {
        World& world = getWorld();
        world.clear(false);
        world.setSettlementPoints(0);
        for (unsigned int id = 0; id < terrains.size(); ++id) {
            nuvra::core::Vector position(static_cast<float>(id), 0, 0, 1);
            auto* territory = new Territory(id, position, terrains[id], 0);
            territory->setWorldPosition(world.getWorldPosition(position));
            world.getTerritories().push_back(territory);
        }
        for (const auto& [first, second] : links) {
            world.getTerritory(static_cast<int>(first))
                ->addNeighbour(world.getTerritory(static_cast<int>(second)));
            world.getTerritory(static_cast<int>(second))
                ->addNeighbour(world.getTerritory(static_cast<int>(first)));
        }
        world.getPathFinder().rebuild();
        world.setTurn(1);
    }

    static Territory* at(unsigned int id) { return getWorld().getTerritory(static_cast<int>(id)); }

    // A player of the running game whose operation countdowns never run out.
    static Player* join(unsigned int id) {
        Player* player =
            getWorld().createPlayer(id, "Player" + nuvra::core::toString(id), static_cast<int>(id));
        player->setState(0, 1);
        player->setOperationCountdowns({1000, 1000, 1000});
        return player;
    }

    static Player* joinSpectator(unsigned int id) {
        Player* player = join(id);
        player->setState(2, 1);
        return player;
    }

    static void ally(Player* first, Player* second) {
        first->addCeasedFire(second);
        second->addCeasedFire(first);
    }

    static void shareRadar(Player* first, Player* second) {
        first->addSharedRadar(second);
        second->addSharedRadar(first);
    }

    // A settlement that counts towards the world's settlement points.
    static void settle(Territory* territory, unsigned int settlement) {
        territory->setSettlement(settlement);
        World& world = getWorld();
        world.setSettlementPoints(world.getSettlementPoints() + settlement);
    }

    // A unit ordered to a target.
    static Unit* send(unsigned int type, Player* owner, Territory* from, Territory* to) {
        Unit* unit = placeUnit(type, owner, from);
        unit->setTargetTerritory(to);
        return unit;
    }

    // An operation of the player placed on a territory.
    static Operation* placeOperation(unsigned int type, Player* owner, Territory* territory) {
        Operation* operation = getWorld().createOperation(type, owner, territory);
        owner->addOperation(operation);
        territory->addOperation(operation, false, nullptr);
        return operation;
    }

    static std::vector<int> eventTypesOf(const Player* player) {
        std::vector<int> types;
        for (const WorldEvent& event : getWorld().getEvents()) {
            if (event.getPlayer() == player) {
                types.push_back(event.getType());
            }
        }
        return types;
    }

    static std::vector<WorldEvent> eventsOfType(int type) {
        std::vector<WorldEvent> found;
        for (const WorldEvent& event : getWorld().getEvents()) {
            if (event.getType() == type) {
                found.push_back(event);
            }
        }
        return found;
    }

    static WorldEvent::Casualties noCasualties() {
        return WorldEvent::Casualties(8, std::vector<unsigned int>(3, 0));
    }

    static unsigned int countActive(const Territory* territory, const Player* owner) {
        unsigned int count = 0;
        for (const Unit* unit : const_cast<Territory*>(territory)->getUnits()) {
            if (unit->getOwner() == owner && unit->isActive()) {
                ++count;
            }
        }
        return count;
    }

    // Whether the territory skips its next production, asked at the end of a
    // test: as a settlement held by the player's new trooper with a rate of a
    // trooper a turn, it completes nothing on its first try.
    static bool isPaused(Territory* territory, Player* owner) {
        territory->setSettlement(1);
        territory->setProductionRate(600);
        placeUnit(Trooper, owner, territory);
        territory->updateOwner();
        return territory->produceUnits()[Trooper] == 0;
    }
};

}  // namespace veltrane::shared::world::test
