/*
 * Answers yes-or-no questions about the current turn from the world's turn number, local player,
 * events and territories, without changing anything. hasLocalPlayer matches the local player's
 * spectator flag, and hasEvent scans the event list with a predicate; the questions combine these
 * two with their own tests. No answer is cached, so it holds only until the world changes, for
 * instance when the next turn clears the events.
 */
#include "Veltrane/Shared/World/TipConditions.h"

#include <algorithm>

#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/World.h"
#include "Veltrane/Shared/World/WorldEvent.h"

namespace veltrane::shared::world {

namespace {

const int WonFlank = 5;
const int Won = 6;
const int LostFlank = 9;
const int DrawFlank = 7;
const int DetectedFlank = 11;
const int BomberReceived = 17;
const int TrooperReceived = 19;
const unsigned int FirstTurn = 1;
const unsigned int SecondTurn = 2;
const float StrongForce = 5.0f;

}  // namespace

TipConditions::TipConditions(World& world) : world(world) {}

bool TipConditions::isFirstTurn() const { return world.getTurn() == FirstTurn && hasLocalPlayer(false); }

// Processing raises the turn number at its end and leaves the events in the list, so the battles
// found in turn 2 were fought while turn 1 was processed.
bool TipConditions::isFirstBattleTurn() const {
    return world.getTurn() == SecondTurn && hasLocalPlayer(false) &&
           hasEvent([](const WorldEvent& event) { return WorldEvent::isBattle(event.getType()); });
}

bool TipConditions::hasShare() const {
    const Player* local = world.getLocalPlayer();
    return local != nullptr && local->getShare() > 0;
}

bool TipConditions::hasReceivedUnits() const {
    return hasEvent([](const WorldEvent& event) {
        // Takes the whole range between the bounds: 17, 18 and 19 match, 16 and 20 do not.
        return event.getType() >= BomberReceived && event.getType() <= TrooperReceived;
    });
}

bool TipConditions::hasWonSettlementBattle() const {
    const Player* local = world.getLocalPlayer();
    // The null test comes first, because an event without a player would otherwise equal a missing
    // local player.
    return local != nullptr && hasEvent([local](const WorldEvent& event) {
               return (event.getType() == WonFlank || event.getType() == Won) && event.getPlayer() == local &&
                      event.getTerritory() != nullptr && event.getTerritory()->getSettlement() != 0;
           });
}

bool TipConditions::hasFlankBattle() const {
    return hasEvent([](const WorldEvent& event) {
        int type = event.getType();
        return type == WonFlank || type == LostFlank || type == DrawFlank || type == DetectedFlank;
    });
}

bool TipConditions::hasStrongForce() const {
    const Player* local = world.getLocalPlayer();
    if (local == nullptr || world.getTurn() <= SecondTurn) {
        return false;
    }
    const std::vector<Territory*>& territories = world.getTerritories();
    return std::any_of(territories.begin(), territories.end(), [local](const Territory* territory) {
        // Exactly 5 is enough, and the strength is tested per territory, not summed over several.
        return territory->getStrength(local) >= StrongForce;
    });
}

bool TipConditions::isLastTurn() const {
    unsigned int limit = world.getMaxTurnCount();
    // Zero stands for no limit and is ruled out first, since limit - 1 would wrap to the largest
    // unsigned number. With a limit of 20 the answer is true in turn 19.
    return limit != 0 && world.getTurn() == limit - 1 && hasLocalPlayer(false);
}

bool TipConditions::isSpectatorWithPublicChat() const {
    return world.getPublicSpectatorChat() && hasLocalPlayer(true);
}

bool TipConditions::isSpectatorWithoutPublicChat() const {
    return !world.getPublicSpectatorChat() && hasLocalPlayer(true);
}

bool TipConditions::hasLocalPlayer(bool spectator) const {
    const Player* local = world.getLocalPlayer();
    return local != nullptr && local->isSpectator() == spectator;
}

template <class Predicate>
bool TipConditions::hasEvent(Predicate predicate) const {
    const std::list<WorldEvent>& events = world.getEvents();
    return std::any_of(events.begin(), events.end(), predicate);
}

}  // namespace veltrane::shared::world
