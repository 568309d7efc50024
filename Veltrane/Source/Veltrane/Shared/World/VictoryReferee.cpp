/*
 * Settles the outcome of the current turn, after a turn was processed or a player surrendered. The
 * turn limit is tried first, dominance overrides it, and an alliance of all survivors counts only
 * if neither gave a victor. Victors get their state before defeats are decided, because
 * decideDefeats beats everybody who is not victorious once a victor exists. The events come last,
 * since they are made from the states and turns set before.
 */
#include "Veltrane/Shared/World/VictoryReferee.h"

#include "Nuvra/Core/Random.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/World.h"
#include "Veltrane/Shared/World/WorldEvent.h"

namespace veltrane::shared::world {

namespace {

const unsigned int Defeated = 1;
const unsigned int Victorious = 3;
const unsigned int NoLimit = 5;
const float DominantShare = 75;
const int VictoryEvent = 0;
const int DefeatEvent = 1;

}  // namespace

VictoryReferee::VictoryReferee(World& world) : world(world) {}

void VictoryReferee::updateVictoryAndDefeat() {
    unsigned int turn = world.getTurn();
    std::vector<Player*> contenders = getContenders();
    Player* victor = findVictorByTurnLimit(contenders);
    if (Player* dominant = findVictorByDominance(contenders)) {
        victor = dominant;
    }
    if (victor != nullptr) {
        for (Player* player : contenders) {
            if (player == victor || player->isAlly(victor)) {
                player->setState(Victorious, turn);
            }
        }
    }
    std::vector<Player*> survivors = decideDefeats(victor, turn);
    // A sole survivor passes as allied and an empty list does not, so the last one standing wins
    // but nobody wins when all are gone. The count includes the defeated, and above 1 it keeps a
    // lone contender from winning at once.
    if (victor == nullptr && world.areAllAllied(survivors) && world.getActivePlayerCount() > 1) {
        for (Player* survivor : survivors) {
            survivor->setState(Victorious, turn);
        }
        // Every survivor already has the victorious state; the one drawn only tells
        // addOutcomeEvents that the game is decided.
        victor = drawFrom(survivors);
    }
    addOutcomeEvents(victor, turn);
}

std::vector<Player*> VictoryReferee::getContenders() const {
    std::vector<Player*> contenders;
    for (Player* player : world.getPlayers()) {
        if (player != nullptr && !player->isSpectator()) {
            contenders.push_back(player);
        }
    }
    return contenders;
}

Player* VictoryReferee::findVictorByTurnLimit(const std::vector<Player*>& contenders) const {
    // With a limit of 20 this gives a victor from turn 20 on.
    if (world.getMaxTurns() == NoLimit || world.getTurn() < world.getMaxTurnCount()) {
        return nullptr;
    }
    std::vector<Player*> leaders;
    for (Player* player : contenders) {
        // A higher total starts the list afresh and an equal one joins it: totals of 40, 55 and 55
        // leave the two players with 55.
        if (leaders.empty() || player->getTotalShare() > leaders.front()->getTotalShare()) {
            leaders.assign(1, player);
        } else if (player->getTotalShare() == leaders.front()->getTotalShare()) {
            leaders.push_back(player);
        }
    }
    return drawFrom(leaders);
}

Player* VictoryReferee::findVictorByDominance(const std::vector<Player*>& contenders) {
    std::vector<Player*> dominant;
    for (Player* player : contenders) {
        // A share of exactly 75 is enough, and several players can reach it, hence the draw.
        if (player->getAllianceShare() >= DominantShare) {
            dominant.push_back(player);
        }
    }
    return drawFrom(dominant);
}

Player* VictoryReferee::drawFrom(const std::vector<Player*>& candidates) {
    if (candidates.empty()) {
        return nullptr;
    }
    // The upper bound is included in the draw, so it must be the size less one, which the empty
    // test above keeps from wrapping.
    return candidates[nuvra::core::getRandomInteger(static_cast<unsigned int>(candidates.size()) - 1)];
}

std::vector<Player*> VictoryReferee::decideDefeats(const Player* victor, unsigned int turn) {
    std::vector<Player*> survivors;
    for (Player* player : world.getPlayers()) {
        if (player == nullptr) {
            continue;
        }
        if (player->isSpectator()) {
            // Spectators are neither defeated nor survivors; their sight is topped up with what
            // anybody sees.
            player->addVisibleTerritories(world.getAllVisibleTerritories());
        } else if (!player->hasPresence() || player->isDefeated() ||
                   (victor != nullptr && !player->isVictorious())) {
            player->setState(Defeated, turn);
        } else {
            survivors.push_back(player);
        }
    }
    return survivors;
}

void VictoryReferee::addOutcomeEvents(const Player* victor, unsigned int turn) {
    // Each only in the turn it happened, so a defeat is told once.
    for (Player* player : world.getPlayers()) {
        if (player != nullptr && player->isDefeated() && player->isDefeatTurn(turn)) {
            world.addEvent(WorldEvent(DefeatEvent, player, nullptr));
        }
    }
    if (victor == nullptr) {
        return;
    }
    // Once the game is decided everybody sees what anybody saw.
    World::TerritorySet everything = world.getAllVisibleTerritories();
    for (Player* player : world.getPlayers()) {
        if (player == nullptr) {
            continue;
        }
        player->addVisibleTerritories(everything);
        if (player->isVictorious() && player->isVictoryTurn(turn)) {
            world.addEvent(WorldEvent(VictoryEvent, player, nullptr));
        }
    }
}

}  // namespace veltrane::shared::world
