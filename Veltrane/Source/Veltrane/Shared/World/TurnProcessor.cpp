/*
 * Advances the world by one turn in a single call to processTurn, which runs the private steps in
 * a fixed order on the state held by the world. Units move first, battles are resolved where they
 * then stand, and occupation, sight and shares are worked out from the result. Events collect in
 * the world's list on the way; hidden battles are dropped once sight is known, and the rest are
 * sorted near the end. A crashed bomber only changes its state here, and its object lasts until
 * beginTurn of the next call deletes it.
 */
#include "Veltrane/Shared/World/TurnProcessor.h"

#include <list>
#include <vector>

#include "Nuvra/Core/Vector.h"
#include "Veltrane/Shared/World/BattleResolver.h"
#include "Veltrane/Shared/World/OperationEffects.h"
#include "Veltrane/Shared/World/PathFinder.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/ProductionManager.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/VictoryReferee.h"
#include "Veltrane/Shared/World/World.h"
#include "Veltrane/Shared/World/WorldEvent.h"

namespace veltrane::shared::world {

namespace {

const unsigned int MaximumPlayers = 8;
const unsigned int Bomber = 2;
const unsigned int Mountain = 2;
const unsigned int Moved = 2;
const unsigned int Stayed = 4;
const unsigned int DestroyedWhileStaying = 5;
const int BomberCrashed = 13;
const int BattleDetectedFlank = 11;
const int BattleDetected = 12;

}  // namespace

TurnProcessor::TurnProcessor(World& world, BattleResolver& battleResolver,
                             ProductionManager& productionManager)
    : world(world), battleResolver(battleResolver), productionManager(productionManager) {}

void TurnProcessor::processTurn() {
    OperationEffects operations(world);
    // Comes before the steps that add events or fill the players' territory sets, because it
    // empties both and deletes the units destroyed in the previous turn.
    world.beginTurn();
    operations.executeExplosions();
    moveUnits();
    operations.landDropPods();
    operations.deploySatellites();
    battleResolver.resolveBattles();
    // Must precede crashBombers, which takes territories back out of the occupied sets filled
    // here.
    updateOccupation();
    crashBombers();
    updateVisibility();
    // Needs the sight just computed; run earlier, it would judge the battles by the sets that
    // beginTurn emptied.
    removeHiddenBattleEvents();
    productionManager.run();
    updateShares();
    accumulateTotalShares();
    // From here on the new number counts: the referee compares it with the turn limit and stamps
    // victories and defeats with it.
    world.setTurn(world.getTurn() + 1);
    VictoryReferee(world).updateVictoryAndDefeat();
    // A stable sort: events that are not ordered against each other keep their order.
    world.getEvents().sort();
    // Follows the referee, so that a computer player who has just been defeated or has won gives
    // no more orders.
    world.runComputerPlayers();
    world.setAllReady(false);
}

void TurnProcessor::moveUnits() {
    for (Unit* unit : world.getUnits()) {
        if (unit == nullptr) {
            continue;
        }
        Territory* territory = unit->getTerritory();
        unit->setLastTerritory(territory);
        // Units destroyed in earlier turns are gone since beginTurn, so an inactive one here fell
        // to this turn's explosions. It stays where it is and gets state 5, whichever destroyed
        // state it had.
        if (!unit->isActive()) {
            unit->setTargetTerritory(territory);
            unit->setState(DestroyedWhileStaying, false);
            continue;
        }
        if (territory != nullptr && unit->getTargetTerritory() != territory) {
            std::list<nuvra::core::Vector> route =
                world.getPathFinder().findPath(territory, unit->getTargetTerritory(), unit);
            if (route.empty()) {
                // Out of reach: the order is dropped and the unit counts as it was.
                unit->setTargetTerritory(territory);
                continue;
            }
            // Each step drops the front position but keeps the last one, so route.front() stays
            // valid. With a range of 2, four positions leave the third in front, and two leave the
            // second.
            for (unsigned int step = 0; step < Unit::getMoveRange(unit->getType()) && route.size() > 1;
                 ++step) {
                route.pop_front();
            }
            if (Territory* reached = world.getTerritoryAt(route.front())) {
                territory->removeUnit(unit);
                unit->setTerritory(reached);
                reached->addUnit(unit, false, nullptr);
            }
        }
        // Compares with the territory noted at the top of the loop, so a unit that had an order
        // but ended where it began counts as stayed.
        unit->setState(unit->getTerritory() == unit->getLastTerritory() ? Stayed : Moved, false);
    }
}

void TurnProcessor::updateOccupation() {
    for (Territory* territory : world.getTerritories()) {
        for (Player* player : territory->getPlayersPresent()) {
            if (player != nullptr) {
                player->addOccupiedTerritory(territory);
            }
        }
        territory->updateOwner();
    }
}

void TurnProcessor::crashBombers() {
    for (Unit* unit : world.getUnits()) {
        if (unit == nullptr || unit->getType() != Bomber || !unit->isActive()) {
            continue;
        }
        Territory* territory = unit->getTerritory();
        Player* owner = unit->getOwner();
        if (territory == nullptr || owner == nullptr || territory->isSupplied(owner)) {
            continue;
        }
        // Read while the bomber is still active: a count of 1 means that its owner has nothing
        // else here, so his occupation ends with the crash.
        if (territory->getUnitCount(owner) == 1) {
            owner->removeOccupiedTerritory(territory);
        }
        territory->updateOwner();
        WorldEvent event(BomberCrashed, owner, territory);
        // An owner missing from the player list gives -1, which must not be used as an index into
        // the casualties.
        if (int id = world.getPlayerIndex(owner); id >= 0) {
            event.getCasualties()[id][Bomber] = 1;
        }
        world.addEvent(event);
        owner->addLostUnit(unit);
        // Leaves the object in the unit list, so the running loop stays valid, and works out the
        // territory's owner once more with the bomber inactive.
        world.destroyUnit(unit);
    }
}

void TurnProcessor::updateVisibility() {
    for (Unit* unit : world.getUnits()) {
        if (unit == nullptr || unit->getOwner() == nullptr || unit->getTerritory() == nullptr) {
            continue;
        }
        Player* owner = unit->getOwner();
        Territory* territory = unit->getTerritory();
        owner->addVisibleTerritory(territory);
        // A unit destroyed this turn still shows its owner the territory it was lost in, but not
        // the neighbours.
        if (!unit->isActive()) {
            continue;
        }
        for (Territory* neighbour : territory->getNeighbours()) {
            if (neighbour->getTerrain() != Mountain) {
                owner->addVisibleTerritory(neighbour);
            }
        }
    }
}

void TurnProcessor::removeHiddenBattleEvents() {
    world.getEvents().remove_if([](const WorldEvent& event) {
        bool detected = event.getType() == BattleDetectedFlank || event.getType() == BattleDetected;
        const Player* player = event.getPlayer();
        // Events of other types and events without a player are kept whatever the sight.
        return detected && player != nullptr && !player->isSpectator() &&
               !player->isVisible(event.getTerritory());
    });
}

void TurnProcessor::updateShares() {
    std::vector<unsigned int> points(MaximumPlayers, 0);
    for (const Territory* territory : world.getTerritories()) {
        // A territory without an owner gives -1 and adds no points.
        int id = world.getPlayerIndex(territory->getOwner());
        if (territory->getSettlement() != 0 && id >= 0) {
            // A city is worth one point, a large city two.
            points[id] += territory->getSettlement();
        }
    }
    // The total covers the whole world, not just owned settlements: 3 points out of 12 make a
    // share of 25.
    float settlementPoints = static_cast<float>(world.getSettlementPoints());
    const std::vector<Player*>& players = world.getPlayers();
    for (unsigned int id = 0; id < players.size(); ++id) {
        if (players[id] != nullptr && !players[id]->isSpectator()) {
            // A world without settlements gives nobody a share rather than not-a-number.
            players[id]->setShare(
                settlementPoints > 0 ? static_cast<float>(points[id]) / settlementPoints * 100 : 0);
        }
    }
    // A separate pass, so that the own shares of all contenders are set before an alliance share
    // is worked out.
    for (Player* player : players) {
        if (player != nullptr && !player->isSpectator()) {
            player->updateAllianceShare();
        }
    }
}

// Adds the alliance's share rather than the player's own; the referee compares these totals when
// the turn limit is reached.
void TurnProcessor::accumulateTotalShares() {
    for (Player* player : world.getPlayers()) {
        if (player != nullptr && !player->isSpectator()) {
            player->addTotalShare(player->getAllianceShare());
        }
    }
}

}  // namespace veltrane::shared::world
