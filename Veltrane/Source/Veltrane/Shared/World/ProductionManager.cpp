/*
 * Carries out one turn of production for all players: due operations are handed out, each
 * settlement's production rate is set anew, and finished units are placed in their territories.
 * The rates come before the units so that territories are asked for units under this turn's
 * ownership. Each operation or unit made is also reported to the World as an event.
 */
#include "Veltrane/Shared/World/ProductionManager.h"

#include "Nuvra/Core/Vector.h"
#include "Veltrane/Shared/World/Operation.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"
#include "Veltrane/Shared/World/WorldEvent.h"

namespace veltrane::shared::world {

using nuvra::core::Vector;

namespace {

const unsigned int TypeCount = 3;
const unsigned int LargeCity = 2;
const float CityBudget = 100;
const float LargeCityBudget = 200;
// Raising the centre above the map keeps every settlement at a distance from it.
const float CentreHeight = 0.9f * 256;
// Taken off the rate for each handicap level. The level is at most 5, so at least half the
// production remains.
const float HandicapReduction = 0.1f;
// Events of operation and unit types 0, 1, 2 count down from these.
const int OperationAvailable = 16;
const int UnitReceived = 19;

}  // namespace

ProductionManager::ProductionManager(World& world) : world(world) {}

void ProductionManager::run() {
    const std::vector<Player*>& players = world.getPlayers();
    grantOperations(players);
    updateProductionRates(players, world.getTerritories());
    produceUnits(players);
}

void ProductionManager::grantOperations(const std::vector<Player*>& players) {
    for (Player* player : players) {
        // Countdowns of spectators and defeated players stand still, as advancing them would use
        // up operations nobody receives.
        if (player == nullptr || player->isSpectator() || player->isDefeated()) {
            continue;
        }
        std::vector<unsigned int> available = player->advanceOperationCountdowns();
        for (unsigned int type = 0; type < TypeCount; ++type) {
            for (unsigned int made = 0; made < available[type]; ++made) {
                player->addOperation(world.createOperation(type, player, nullptr));
                // Type 2 is reported as event 14.
                world.addEvent(WorldEvent(OperationAvailable - static_cast<int>(type), player, nullptr));
            }
        }
    }
}

// Splits each player's budget among his settlements in inverse proportion to their distance from
// his centre. With a budget of 300 and distances of 300 and 600, the weights are 900 / 300 = 3 and
// 900 / 600 = 1.5, the factor is 300 / 4.5, and the rates are 200 and 100. At handicap 2 they
// become 160 and 80. Before the handicap the rates add up to the budget, so the layout only
// decides how it is shared.
void ProductionManager::updateProductionRates(const std::vector<Player*>& players,
                                              const std::vector<Territory*>& territories) {
    for (Player* player : players) {
        if (player == nullptr) {
            continue;
        }
        std::vector<Territory*> settlements;
        Vector centre(0, 0, 0, 1);
        float weight = 0;
        float budget = 0;
        for (Territory* territory : territories) {
            if (territory->getOwner() != player || territory->getSettlement() == 0) {
                continue;
            }
            settlements.push_back(territory);
            centre += territory->getWorldPosition();
            weight += 1;
            budget += CityBudget;
            if (territory->getSettlement() == LargeCity) {
                // A large city counts twice, which pulls the centre towards it; the budget is
                // topped up from 100 to 200.
                centre += territory->getWorldPosition();
                weight += 1;
                budget += LargeCityBudget - CityBudget;
            }
        }
        // Without a settlement there is no centre, and the divisions below would be by zero.
        if (weight == 0) {
            continue;
        }
        centre = centre / weight;
        // Must follow the division, so that the height is exactly CentreHeight and not a scaled
        // part of it.
        centre.setZ(CentreHeight);
        std::vector<float> distances;
        float distanceSum = 0;
        for (const Territory* territory : settlements) {
            distances.push_back((territory->getWorldPosition() - centre).length());
            distanceSum += distances.back();
        }
        std::vector<float> weights;
        float weightSum = 0;
        for (float distance : distances) {
            // The sum of distances cancels out in the factor; it only keeps the weights at a handy
            // size.
            weights.push_back(distanceSum / distance);
            weightSum += weights.back();
        }
        float factor = (1 / weightSum) * budget;
        float handicapFactor = 1 - HandicapReduction * static_cast<float>(player->getHandicap());
        for (std::size_t index = 0; index < settlements.size(); ++index) {
            settlements[index]->setProductionRate(handicapFactor * (factor * weights[index]));
        }
    }
}

// Goes through the territories a player occupies but gives the units to the territory's owner, who
// need not be the same player; a territory without an owner makes nothing. The set is walked in
// place, so nothing called in the loop may remove the current territory from it.
void ProductionManager::produceUnits(const std::vector<Player*>& players) {
    for (Player* player : players) {
        if (player == nullptr || player->isSpectator()) {
            continue;
        }
        // Walked in id order, so the new unit ids and events are the same in every run.
        for (Territory* territory : player->getOccupiedTerritories()) {
            Player* owner = territory->getOwner();
            if (owner == nullptr) {
                continue;
            }
            // One call may complete several units of a type, and each gets its own unit, statistic
            // and event. The result must have an entry for each of the three types.
            std::vector<unsigned int> completed = territory->produceUnits();
            for (unsigned int type = 0; type < TypeCount; ++type) {
                for (unsigned int made = 0; made < completed[type]; ++made) {
                    Unit* unit = world.createUnit(type, owner, territory);
                    territory->addUnit(unit, false, nullptr);
                    owner->addReceivedUnit(unit);
                    world.addEvent(WorldEvent(UnitReceived - static_cast<int>(type), owner, territory));
                }
            }
        }
    }
}

}  // namespace veltrane::shared::world
