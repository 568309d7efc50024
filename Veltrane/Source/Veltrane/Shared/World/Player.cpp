/*
 * Holds one participant's game state and answers questions derived from it. Diplomacy is stored
 * one-sided: each player keeps his own sets of those he has ceased fire towards or shares radar
 * with, and an alliance or partnership is worked out on demand by checking both sides. The colour
 * is cached and is refreshed whenever the state or the empire changes. Operation countdowns are
 * started by reset, restarted by setHandicap and used up by advanceOperationCountdowns once a
 * turn; reset ignores the handicap, so setHandicap has to come after it for the delay to count.
 */
#include "Veltrane/Shared/World/Player.h"

#include <cmath>

#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/StringManager.h"
#include "Veltrane/Shared/World/Operation.h"
#include "Veltrane/Shared/World/Unit.h"

namespace veltrane::shared::world {

using nuvra::core::Color;
using nuvra::core::Singleton;
using nuvra::core::StringManager;

namespace {

// Units and operations both have three types, and the vectors counted by type are all sized by
// this.
const unsigned int TypeCount = 3;
// The share of a period by which each handicap level delays the first operation. Periods are even
// numbers, so delays are multiples of 0.2 and never end in one half, which
// advanceOperationCountdowns relies on.
const float HandicapDelayFactor = 0.1f;

}  // namespace

const Color Player::SpectatorColor(0.5f, 0.5f, 0.5f, 1.0f);

Player* Player::localPlayer = nullptr;

Player::Player(unsigned int id, const std::string& name) : IDObject(id), color(Color::White), name(name) {
    reset();
}

Player::~Player() {}

// The constructor runs this too, when the state still has its default of 0, so a new player is
// never treated as a spectator here.
void Player::reset() {
    allianceShare = 0;
    ceasedFire.clear();
    share = 0;
    defeatTurn = -1;
    lostUnits.assign(TypeCount, 0);
    operations.clear();
    operationCountdowns.clear();
    // Starting one short of the period gives 1, 3 and 5, so type 0 becomes available on the first
    // turn, type 1 on the third and type 2 on the fifth.
    for (unsigned int type = 0; type < TypeCount; ++type) {
        operationCountdowns.push_back(getOperationPeriod(type) - 1);
    }
    // Spectators have nothing to confirm and so count as ready at once.
    ready = isSpectator();
    receivedUnits.assign(TypeCount, 0);
    sharedRadar.clear();
    if (!isSpectator()) {
        state = 0;
    }
    totalShare = 0;
    usedOperations.assign(TypeCount, 0);
    visibleTerritories.clear();
    victoryTurn = -1;
    updateColor();
}

// Returns a reference, either into the string table or to this player's own name, so a caller that
// keeps the text should copy it. A computer player named "3" is looked up as "lAI3".
const std::string& Player::getName(bool decorated) const {
    if (decorated && isComputer()) {
        // The name comes from whichever server the client joined: one the
        // table lacks is shown as it came rather than end the program.
        const std::string key = "lAI" + name;
        if (const void* text = Singleton<StringManager>::getInstance().find(key)) {
            return *static_cast<const std::string*>(text);
        }
        NUVRA_WARNING("\"" + key + "\" does not exist.");
    }
    return name;
}

void Player::setEmpire(unsigned int value) {
    // Wraps into 0 to 6, where 6 is the neutral white: 7 becomes 0.
    empire = value % 7;
    updateColor();
}

// Wraps into 0 to 5 and restarts all countdowns, so a call during a game discards the progress
// made. At handicap 5, type 1 with its period of 4 starts at 3 + 4 * 0.1 * 5 = 5 instead of 3.
void Player::setHandicap(unsigned int value) {
    handicap = value % 6;
    for (unsigned int type = 0; type < TypeCount; ++type) {
        float period = getOperationPeriod(type);
        operationCountdowns[type] = (period - 1) + period * HandicapDelayFactor * handicap;
    }
}

// Only the lowest two bits count, so 4 means 0. Setting the same state again keeps the remembered
// turn and, for a player in the game, his readiness; a move back into the game clears readiness.
bool Player::setState(unsigned int value, unsigned int turn) {
    unsigned int newState = value & 3;
    bool changed = newState != state;
    state = newState;
    switch (newState) {
        case 0:
            if (changed) {
                ready = false;
            }
            break;
        case 1:
            if (changed) {
                defeatTurn = static_cast<int>(turn);
                ready = true;
            }
            break;
        case 2:
            ready = true;
            break;
        default:
            if (changed) {
                victoryTurn = static_cast<int>(turn);
            }
            break;
    }
    updateColor();
    return changed;
}

Color Player::getEmpireColor(unsigned int empire) {
    switch (empire) {
        case 0:
            return Color::Red;
        case 1:
            return Color::Green;
        case 2:
            return Color::Blue;
        case 3:
            return Color::Yellow;
        case 4:
            return Color::Purple;
        case 5:
            return Color::Teal;
        default:
            return Color::White;
    }
}

void Player::updateColor() { color = isSpectator() ? SpectatorColor : getEmpireColor(empire); }

Color Player::getColor(bool empireColorOnly) const {
    if (isSpectator()) {
        return SpectatorColor;
    }
    // Relative colours need a local player who takes part; without one, or when he is a spectator,
    // everyone appears in his empire's colour.
    if (!empireColorOnly && Singleton<StringManager>::getInstance().getBool("gAllianceColors") &&
        localPlayer != nullptr && !localPlayer->isSpectator()) {
        if (localPlayer == this) {
            return Color::Blue;
        }
        return localPlayer->isAlly(this) ? Color::Teal : Color::Red;
    }
    return color;
}

bool Player::isAlly(const Player* other) const {
    return other != nullptr && hasCeasedFire(other) && other->hasCeasedFire(this);
}

Player::PlayerSet Player::getAllies() const {
    PlayerSet allies;
    // An ally must be in this player's own set, so looking through that set alone misses nobody.
    for (Player* player : ceasedFire) {
        if (isAlly(player)) {
            allies.insert(player);
        }
    }
    return allies;
}

bool Player::isRadarPartner(const Player* other) const {
    return other != nullptr && sharesRadar(other) && other->sharesRadar(this);
}

Player::PlayerSet Player::getRadarPartners() const {
    PlayerSet partners;
    for (Player* player : sharedRadar) {
        if (isRadarPartner(player)) {
            partners.insert(player);
        }
    }
    return partners;
}

// Adds the present shares of direct allies only; an ally's other allies do not count. The shares
// of all players must therefore be set before this is called for any of them.
void Player::updateAllianceShare() {
    allianceShare = share;
    for (Player* ally : getAllies()) {
        allianceShare += ally->share;
    }
}

void Player::addLostUnit(const Unit* unit) { countUnit(lostUnits, unit); }

void Player::addReceivedUnit(const Unit* unit) { countUnit(receivedUnits, unit); }

// The type is used as an index unchecked, so it must be below TypeCount.
void Player::addUsedOperation(const Operation* operation) { ++usedOperations[operation->getType()]; }

// Takes the operation out of the list without deleting it and does nothing if it is not there. The
// order of the list changes, so indices and iterators held by a caller no longer fit.
void Player::removeOperation(Operation* operation) {
    for (Operation*& held : operations) {
        if (held == operation) {
            held = operations.back();
            operations.pop_back();
            return;
        }
    }
}

// A null territory matches operations that have none themselves.
Operation* Player::findOperation(unsigned int type, const Territory* territory) const {
    for (Operation* operation : operations) {
        if (operation->getType() == type && operation->getTerritory() == territory) {
            return operation;
        }
    }
    return nullptr;
}

std::vector<unsigned int> Player::getOperationCounts(const Territory* territory) const {
    std::vector<unsigned int> counts(TypeCount, 0);
    for (Operation* operation : operations) {
        if (operation->getTerritory() == territory) {
            ++counts[operation->getType()];
        }
    }
    return counts;
}

// Gives at most one operation of each type per call. At handicap 0, type 0 goes from 1 to 0, is
// granted and is set to 2, so it returns every second turn.
std::vector<unsigned int> Player::advanceOperationCountdowns() {
    std::vector<unsigned int> available(TypeCount, 0);
    for (unsigned int type = 0; type < TypeCount; ++type) {
        float& countdown = operationCountdowns[type];
        if (countdown > 0) {
            countdown -= 1;
        }
        // Rounding lets delayed countdowns hit zero: 1.6 goes to 0.6, which rounds to 1, then to
        // -0.4, which rounds to 0 and grants. Adding the period keeps the fraction, so the
        // handicap delays the first grant but does not lengthen the period. A countdown ending in
        // one half would step from 0.5 to -0.5, miss zero and stay stuck below it.
        if (std::round(countdown) == 0) {
            available[type] = 1;
            countdown += getOperationPeriod(type);
        }
    }
    return available;
}

// A held operation of type 2 is enough to keep a player without territory in the game.
bool Player::hasPresence() const {
    for (Operation* operation : operations) {
        if (operation->getType() == 2) {
            return true;
        }
    }
    return !occupiedTerritories.empty();
}

void Player::addVisibleTerritories(const TerritorySet& territories) {
    visibleTerritories.insert(territories.begin(), territories.end());
}

// Takes in what each partner sees himself, not what he learns from his own partners.
Player::TerritorySet Player::getKnownTerritories() const {
    TerritorySet known = visibleTerritories;
    for (Player* partner : getRadarPartners()) {
        known.insert(partner->visibleTerritories.begin(), partner->visibleTerritories.end());
    }
    return known;
}

// Gives the same answer as a lookup in getKnownTerritories, without building the joined set.
bool Player::isVisible(const Territory* territory) const {
    if (visibleTerritories.count(territory) > 0) {
        return true;
    }
    for (Player* partner : getRadarPartners()) {
        if (partner->visibleTerritories.count(territory) > 0) {
            return true;
        }
    }
    return false;
}

// Periods of 2, 4 and 6 turns for types 0, 1 and 2.
float Player::getOperationPeriod(unsigned int type) { return 2.0f * (type + 1); }

void Player::countUnit(std::vector<unsigned int>& counts, const Unit* unit) {
    // A unit's type is stored unreduced; only the three real types are counted.
    if (unit->getType() < TypeCount) {
        ++counts[unit->getType()];
    }
}

}  // namespace veltrane::shared::world
