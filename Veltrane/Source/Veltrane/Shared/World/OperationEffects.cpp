/*
 * Carries out the operations lying on territories, one type per pass. Each pass hands the matching
 * operations to their effect in id order and then uses them up, so none takes effect twice. The
 * effects change units, territories and the owners' tallies, and leave world events that tell the
 * players what happened. The order of the passes is up to the caller.
 */
#include "Veltrane/Shared/World/OperationEffects.h"

#include <vector>

#include "Veltrane/Shared/World/Operation.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"
#include "Veltrane/Shared/World/WorldEvent.h"

namespace veltrane::shared::world {

namespace {

const unsigned int Satellite = 0;
const unsigned int Explosion = 1;
const unsigned int DropPod = 2;
// The casualty matrix and the involved list in explode have one entry per player index, so player
// indices must stay below this number.
const unsigned int MaximumPlayers = 8;
const unsigned int TypeCount = 3;
const unsigned int Trooper = 0;
const unsigned int Tank = 1;
const unsigned int DropPodTroopers = 4;
const unsigned int DropPodTanks = 2;
const int DropPodLanded = 2;
const int ExplosionDetected = 3;
const int SatelliteDeployed = 4;

}  // namespace

OperationEffects::OperationEffects(World& world) : world(world) {}

void OperationEffects::executeExplosions() {
    useOperations(Explosion, [this](Operation& operation) { explode(operation); });
}

void OperationEffects::landDropPods() {
    useOperations(DropPod, [this](Operation& operation) { landDropPod(operation); });
}

void OperationEffects::deploySatellites() {
    useOperations(Satellite, [this](Operation& operation) { deploySatellite(operation); });
}

template <class Effect>
void OperationEffects::useOperations(unsigned int type, Effect effect) {
    // By index: using an operation up empties its entry but keeps the vector.
    std::vector<Operation*>& operations = world.getOperations();
    for (std::size_t id = 0; id < operations.size(); ++id) {
        Operation* operation = operations[id];
        if (operation != nullptr && operation->getType() == type && operation->getTerritory() != nullptr) {
            // The effect reads the operation's owner and territory, so it has to run before the
            // operation is removed.
            effect(*operation);
            useUp(*operation);
        }
    }
}

void OperationEffects::useUp(Operation& operation) {
    // An operation without an owner is removed all the same, but counted for nobody.
    if (Player* owner = operation.getOwner()) {
        owner->addUsedOperation(&operation);
    }
    world.removeOperation(&operation);
}

// Works in three steps: destroy the units and count them by player and type, widen the circle of
// those who learn the losses, then add one event per player. If player 2 loses a trooper and two
// tanks, his row reads 1, 2, 0.
void OperationEffects::explode(Operation& operation) {
    Territory* target = operation.getTerritory();
    WorldEvent::Casualties casualties(MaximumPlayers, std::vector<unsigned int>(TypeCount, 0));
    std::vector<bool> involved(MaximumPlayers, false);
    // The owner learns the losses even when none of his own units were there.
    if (int id = world.getPlayerIndex(operation.getOwner()); id >= 0) {
        involved[id] = true;
    }
    for (Unit* unit : target->getUnits()) {
        // A unit destroyed earlier this turn (by a second explosion here) is
        // not lost twice.
        if (!unit->isActive()) {
            continue;
        }
        // The unit's owner and type are read afterwards and the loop goes on over the same list,
        // so destroyUnit must neither free the unit nor take it out of the territory.
        world.destroyUnit(unit);
        Player* owner = unit->getOwner();
        int id = world.getPlayerIndex(owner);
        if (id < 0) {
            continue;
        }
        owner->addLostUnit(unit);
        // A unit of a type without a column still counts as lost for its owner, but does not show
        // in the matrix.
        if (unit->getType() < TypeCount) {
            ++casualties[id][unit->getType()];
        }
        involved[id] = true;
    }
    // In id order, so that the news travels on to higher ids within this pass.
    const std::vector<Player*>& players = world.getPlayers();
    // Say player 1 is involved, his partner is 4, and 4 also has partner 2. Player 1 brings in 4,
    // and 4 brings in 2, but 2 has had his turn already and passes nothing on. Spectators never
    // pass news on.
    for (unsigned int id = 0; id < players.size(); ++id) {
        Player* player = players[id];
        if (player == nullptr || player->isSpectator() || !involved[id]) {
            continue;
        }
        for (unsigned int other = 0; other < players.size(); ++other) {
            if (players[other] != nullptr && player->isRadarPartner(players[other])) {
                involved[other] = true;
            }
        }
    }
    for (unsigned int id = 0; id < players.size(); ++id) {
        Player* player = players[id];
        if (player == nullptr) {
            continue;
        }
        WorldEvent event(ExplosionDetected, player, target);
        if (involved[id] || player->isSpectator()) {
            event.setCasualties(casualties);
        }
        world.addEvent(event);
    }
    target->addProductionPause(1);
}

void OperationEffects::landDropPod(Operation& operation) {
    Territory* target = operation.getTerritory();
    Player* owner = operation.getOwner();
    world.addEvent(WorldEvent(DropPodLanded, owner, target));
    struct Landing {
        unsigned int type;
        unsigned int count;
    };
    // Six units in all, each created in the world, placed on the target and, if there is an owner,
    // added to his received units.
    for (const Landing& landing : {Landing{Trooper, DropPodTroopers}, Landing{Tank, DropPodTanks}}) {
        for (unsigned int made = 0; made < landing.count; ++made) {
            Unit* unit = world.createUnit(landing.type, owner, target);
            target->addUnit(unit, false, nullptr);
            if (owner != nullptr) {
                owner->addReceivedUnit(unit);
            }
        }
    }
}

void OperationEffects::deploySatellite(Operation& operation) {
    Player* owner = operation.getOwner();
    world.addEvent(WorldEvent(SatelliteDeployed, owner, operation.getTerritory()));
    if (owner != nullptr) {
        // This has to come after any step of the turn that clears the owner's visible territories,
        // or the view would be lost again.
        owner->addVisibleTerritory(operation.getTerritory());
    }
}

}  // namespace veltrane::shared::world
