/*
 * Keeps one territory's actors, works out who holds it and what its settlement completes, and
 * weighs the support and threat it faces. The neighbour lists carry the searches: collectWithin
 * walks them ring by ring, and the evaluations look for units within two steps. evaluateSupport
 * and evaluateThreat store their results in fields that stay as they are until the next
 * evaluation, so they must run before those results are read. Likewise the owner changes just in
 * updateOwner, not when units are added or removed, and produceUnits goes by the owner last set.
 * Random draws place actors and break ties, so their order affects a seeded game.
 */
#include "Veltrane/Shared/World/Territory.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <unordered_set>

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/Random.h"
#include "Nuvra/Core/StringManager.h"
#include "Veltrane/Shared/World/IDOrder.h"
#include "Veltrane/Shared/World/Operation.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Unit.h"

namespace veltrane::shared::world {

using nuvra::core::getRandomInteger;
using nuvra::core::Singleton;
using nuvra::core::toString;
using nuvra::core::Vector;

namespace {

const unsigned int TypeCount = 3;
const unsigned int Lake = 0;
// Three cells of 0.25 span the interior from -0.375 to 0.375 on both axes.
const float CellSize = 0.25f;
const float HalfInterior = 0.375f;
// Cell weights run from 0 to 1, so one unit is enough to rank a cell below every empty one: the
// centre drops from 1 to -1, under an empty corner's 0.
const float CrowdedCellPenalty = 2.0f;
const float MinimumSeparation = 0.01f;
const float SeparationReach = 0.5f;
const float SeparationPush = 0.1f;

// Placement cells (index x + 3y) are preferred towards the centre: 1 in the
// centre, 1 - 1/sqrt(2) on the sides, 0 in the corners.
const std::array<float, 9>& getCellWeights() {
    // Computed on the first call and shared from then on; callers that change weights must work on
    // a copy, as findFreeOffset does.
    static const std::array<float, 9> weights = [] {
        std::array<float, 9> values{};
        const Vector centre(1, 1, 0);
        for (unsigned int y = 0; y < 3; ++y) {
            for (unsigned int x = 0; x < 3; ++x) {
                Vector cell(static_cast<float>(x), static_cast<float>(y), 0);
                values[x + 3 * y] = 1 - (cell - centre).length() / centre.length();
            }
        }
        return values;
    }();
    return weights;
}

// Offset 0 gives 0.375 / 0.25 = 1.5 and so cell 1. The upper edge 0.375 would give 3, and
// separateActor can push actors past the interior, so the result is clamped to a valid index.
int toCell(float offset) {
    int cell = static_cast<int>(std::floor((offset + HalfInterior) / CellSize));
    return std::clamp(cell, 0, 2);
}

float valueOf(const Unit* unit) { return Unit::getStrength(static_cast<int>(unit->getType()), -1, -1); }

// Ground units arrive from next door at most; bombers from two steps away.
// Units of other types are never counted.
bool canArrive(const Unit* unit, bool near) {
    // The type is checked first because it also indexes the count tables, which have TypeCount
    // entries. A near unit needs no range check.
    return unit->getType() < TypeCount && (near || Unit::getMoveRange(unit->getType()) >= 2);
}

}  // namespace

// Settlement and terrain wrap into 0 to 2, so 5 becomes 2. Row 0 of evaluationCounts belongs to
// support and row 1 to threat. Production starts with progress already made, so the first unit of
// a type needs that much less. The world position equals the grid position until it is set.
Territory::Territory(unsigned int id, const Vector& gridPosition, unsigned int terrain,
                     unsigned int settlement)
    : IDObject(id),
      position(gridPosition),
      worldPosition(gridPosition),
      evaluationCounts(2, std::vector<unsigned int>(TypeCount, 0)),
      effectiveness(TypeCount, 1.0f),
      productionProgress{300, 500, 700},
      settlement(settlement % 3),
      terrain(terrain % 3) {}

Territory::~Territory() {}

// Links one way only: for a mutual border the caller must also add this territory to the other.
// Null, the territory itself and duplicates are ignored, which lets callers add without checking.
void Territory::addNeighbour(Territory* territory) {
    if (territory == nullptr || territory == this ||
        std::find(neighbours.begin(), neighbours.end(), territory) != neighbours.end()) {
        return;
    }
    neighbours.push_back(territory);
}

std::vector<Territory*> Territory::getTerritoriesWithin(unsigned int steps) const {
    return collectWithin(steps, false);
}

std::vector<Territory*> Territory::getLandTerritoriesWithin(unsigned int steps) const {
    return collectWithin(steps, true);
}

// A breadth-first search. The direct neighbours are collected whatever steps says, so 0 gives the
// same result as 1. With landOnly a lake is neither collected nor crossed, so land behind it is
// found only by another way round; the starting territory itself is not tested.
std::vector<Territory*> Territory::collectWithin(unsigned int steps, bool landOnly) const {
    auto admits = [landOnly](const Territory* territory) { return !landOnly || territory->terrain != Lake; };
    std::vector<Territory*> collected;
    // Starting with this territory marked keeps later rings from stepping back onto it.
    std::unordered_set<const Territory*> seen{this};
    for (Territory* neighbour : neighbours) {
        if (admits(neighbour)) {
            collected.push_back(neighbour);
            seen.insert(neighbour);
        }
    }
    // Marks where the latest ring starts, so that a step expands just that ring and not the ones
    // before it.
    size_t ringBegin = 0;
    for (unsigned int step = 2; step <= steps; ++step) {
        // Finds are held apart from collected, so the loop below does not run on into the ring it
        // is discovering.
        std::vector<Territory*> discovered;
        for (size_t index = ringBegin; index < collected.size(); ++index) {
            for (Territory* neighbour : collected[index]->neighbours) {
                if (admits(neighbour) && seen.insert(neighbour).second) {
                    discovered.push_back(neighbour);
                }
            }
        }
        // Must be taken before the insertion, while the size still is the index of the new ring's
        // first entry.
        ringBegin = collected.size();
        // Each ring is appended in reverse order of discovery.
        collected.insert(collected.end(), discovered.rbegin(), discovered.rend());
    }
    return collected;
}

// The search leaves out its start, so a territory is not within any distance of itself.
bool Territory::isWithin(const Territory* other, unsigned int steps) const {
    std::vector<Territory*> within = getTerritoriesWithin(steps);
    return std::find(within.begin(), within.end(), other) != within.end();
}

// A null player is never supplied. Alliance is asked from the player's side, and a settlement
// without an owner supplies nobody.
bool Territory::isSupplied(const Player* player) const {
    auto supplies = [player](const Territory* territory) {
        Player* holder = territory->owner;
        return territory->settlement != 0 && holder != nullptr && player != nullptr &&
               (holder == player || player->isAlly(holder));
    };
    return supplies(this) || std::any_of(neighbours.begin(), neighbours.end(), supplies);
}

// The results are cleared first, so a null player leaves zeros and an empty list. Units already
// here count when their target is this territory, since the evaluated territories include it.
void Territory::evaluateSupport(const Player* player) {
    supportStrength = 0;
    alliedSupportStrength = 0;
    supportingActors.clear();
    std::fill(evaluationCounts[0].begin(), evaluationCounts[0].end(), 0);
    for (const auto& [territory, near] : getEvaluatedTerritories()) {
        for (Unit* unit : territory->units) {
            if (!unit->isActive() || unit->getTargetTerritory() != this || !canArrive(unit, near)) {
                continue;
            }
            Player* owner = unit->getOwner();
            bool own = player != nullptr && owner == player;
            bool allied = player != nullptr && !own && player->isAlly(owner);
            if (!own && !allied) {
                continue;
            }
            float value = valueOf(unit);
            // Allied value is part of the total, not beside it: own units worth 3 and allied ones
            // worth 2 give 5 and 2.
            supportStrength += value;
            if (allied) {
                alliedSupportStrength += value;
            }
            supportingActors.push_back(unit);
            ++evaluationCounts[0][unit->getType()];
        }
    }
}

// Unlike support, threat ignores where a unit is ordered to go: being able to arrive is enough.
// With a null player nothing is counted, and every effectiveness comes out as 1.
void Territory::evaluateThreat(const Player* player, const std::set<Territory*, IDOrder>* excluded) {
    threatStrength = 0;
    std::fill(evaluationCounts[1].begin(), evaluationCounts[1].end(), 0);
    if (player != nullptr) {
        // Only what the player sees with his own eyes counts, not his partners' radar.
        const Player::TerritorySet& visible = const_cast<Player*>(player)->getVisibleTerritories();
        for (const auto& [territory, near] : getEvaluatedTerritories()) {
            if ((excluded != nullptr && excluded->count(territory) > 0) || visible.count(territory) == 0) {
                continue;
            }
            for (const Unit* unit : territory->units) {
                const Player* owner = unit->getOwner();
                if (unit->isActive() && owner != player && !player->isAlly(owner) && canArrive(unit, near)) {
                    threatStrength += valueOf(unit);
                    ++evaluationCounts[1][unit->getType()];
                }
            }
        }
    }
    for (unsigned int own = 0; own < TypeCount; ++own) {
        effectiveness[own] = 1;
        float worth = Unit::getStrength(static_cast<int>(own), -1, -1);
        for (unsigned int enemy = 0; enemy < TypeCount; ++enemy) {
            float strength =
                Unit::getStrength(static_cast<int>(own), static_cast<int>(enemy), static_cast<int>(terrain));
            // Multiplies in the ratio once per enemy of that type. With a ratio of 1.5 against two
            // enemies of one type and 0.5 against one of another, the result is 1.5 * 1.5 * 0.5 =
            // 1.125. A count of 0 gives a factor of 1, so absent types change nothing.
            effectiveness[own] *= std::pow(strength / worth, static_cast<float>(evaluationCounts[1][enemy]));
        }
    }
}

// Reads what the last evaluateThreat left; before the first one it is 1 for every type.
float Territory::getEffectiveness(const Unit* unit) const {
    return unit->getType() < TypeCount ? effectiveness[unit->getType()] : 1.0f;
}

std::vector<std::pair<Territory*, bool>> Territory::getEvaluatedTerritories() {
    std::vector<std::pair<Territory*, bool>> evaluated;
    for (Territory* territory : getTerritoriesWithin(2)) {
        const std::vector<Territory*>& next = territory->neighbours;
        // Near is judged by the other territory's neighbour list, the direction in which a unit
        // would move here.
        evaluated.emplace_back(territory, std::find(next.begin(), next.end(), this) != next.end());
    }
    evaluated.emplace_back(this, true);
    return evaluated;
}

void Territory::addUnit(Unit* unit, bool separate, std::list<Actor*>* moved) {
    if (separate) {
        separateActor(unit, moved);
    }
    units.push_front(unit);
}

// Taking from the back and adding to the front keeps the order: A, B, C arrive as A, B, C ahead of
// the units already here. The source ends up empty. It must not be this territory's own unit list,
// which would be refilled as fast as it is drained.
void Territory::addUnits(std::list<Unit*>& from, bool separate, std::list<Actor*>* moved) {
    while (!from.empty()) {
        Unit* unit = from.back();
        from.pop_back();
        addUnit(unit, separate, moved);
    }
}

void Territory::addOperation(Operation* operation, bool separate, std::list<Actor*>* moved) {
    if (separate) {
        separateActor(operation, moved);
    }
    operations.push_front(operation);
}

// A unit that is not here is ignored. The list holds plain pointers, so the unit itself is not
// destroyed.
void Territory::removeUnit(Unit* unit) {
    auto found = std::find(units.begin(), units.end(), unit);
    if (found != units.end()) {
        units.erase(found);
    }
}

void Territory::removeOperation(Operation* operation) {
    auto found = std::find(operations.begin(), operations.end(), operation);
    if (found != operations.end()) {
        operations.erase(found);
    }
}

std::vector<unsigned int> Territory::getUnitCounts() const {
    std::vector<unsigned int> counts(TypeCount, 0);
    for (const Unit* unit : units) {
        if (unit->getType() < TypeCount) {
            ++counts[unit->getType()];
        }
    }
    return counts;
}

unsigned int Territory::getUnitCount(const Player* player) const {
    return static_cast<unsigned int>(std::count_if(
        units.begin(), units.end(), [player](const Unit* unit) { return unit->getOwner() == player; }));
}

// Inactive units count here, whereas updateOwner passes over them, so the two can disagree about
// who is strongest.
float Territory::getStrength(const Player* player) const {
    float strength = 0;
    for (const Unit* unit : units) {
        if (unit->getOwner() == player) {
            strength += Unit::getStrength(static_cast<int>(unit->getType()), -1, -1);
        }
    }
    return strength;
}

// Players come in the order in which their first active unit stands in the list, so the newest
// arrivals tend to lead.
std::vector<Player*> Territory::getPlayersPresent() const {
    std::vector<Player*> present;
    for (const Unit* unit : units) {
        if (unit->isActive() &&
            std::find(present.begin(), present.end(), unit->getOwner()) == present.end()) {
            present.push_back(unit->getOwner());
        }
    }
    return present;
}

std::vector<unsigned int> Territory::getStayingUnitCounts(const Player* player) const {
    return countUnitsOf(player, true);
}

std::vector<unsigned int> Territory::getLeavingUnitCounts(const Player* player) const {
    return countUnitsOf(player, false);
}

std::vector<unsigned int> Territory::countUnitsOf(const Player* player, bool staying) const {
    std::vector<unsigned int> counts(TypeCount, 0);
    if (player == nullptr) {
        return counts;
    }
    for (const Unit* unit : units) {
        // A unit stays when its target is the territory it is in. Each unit is either staying or
        // leaving, so the two public counts add up to the player's units of the counted types.
        bool stays = unit->getTargetTerritory() == unit->getTerritory();
        if (unit->getOwner() == player && stays == staying && unit->getType() < TypeCount) {
            ++counts[unit->getType()];
        }
    }
    return counts;
}

Vector Territory::getRandomOffset() {
    // Two statements: the order of the draws is part of a seeded game.
    unsigned int a = getRandomInteger(100);
    unsigned int b = getRandomInteger(100);
    // Draws of 0 to 100 map to -0.25 to 0.25 on both axes. The second draw sets x and the first
    // sets y.
    return Vector(0.005f * b - 0.25f, 0.005f * a - 0.25f, 0, 1);
}

Vector Territory::findFreeOffset() const {
    std::array<float, 9> weights = getCellWeights();
    for (const Unit* unit : units) {
        const Vector& offset = unit->getOffset();
        // Penalties add up, so when all cells are taken the one with the fewest units tends to
        // win, and the central preference decides between equally crowded cells.
        weights[toCell(offset.getX()) + 3 * toCell(offset.getY())] -= CrowdedCellPenalty;
    }
    std::vector<unsigned int> best;
    for (unsigned int cell = 0; cell < weights.size(); ++cell) {
        // A better cell restarts the list and an equal one joins it. Exact comparison works for
        // cells of equal distance and crowding, as their weights come from the same arithmetic.
        if (best.empty() || weights[cell] > weights[best.front()]) {
            best.assign(1, cell);
        } else if (weights[cell] == weights[best.front()]) {
            best.push_back(cell);
        }
    }
    // The bound of getRandomInteger is inclusive, hence the size less one. The list cannot be
    // empty, since the first cell always enters it.
    unsigned int chosen = best[getRandomInteger(static_cast<unsigned int>(best.size()) - 1)];
    float x = static_cast<float>(chosen % 3);
    float y = static_cast<float>(chosen / 3);
    // Draws up to 75 place the point between 0.125 and 0.875 of the cell, so toCell finds the
    // chosen cell again. Cell 5 is x = 2, y = 1: its x offset runs from 0.5 + 0.03125 - 0.375 =
    // 0.15625 to 0.34375.
    unsigned int a = getRandomInteger(75);
    unsigned int b = getRandomInteger(75);
    // At least an eighth of a cell away from the cell's borders.
    return Vector(CellSize * x + CellSize * (0.125f + 0.01f * b) - HalfInterior,
                  CellSize * y + CellSize * (0.125f + 0.01f * a) - HalfInterior, 0, 1);
}

// Pushes the others away from the actor, which itself does not move and need not be in the lists
// yet. It is a single pass, so pushed actors may still be close to one another. When one list is
// passed for several calls, an actor can appear in moved more than once.
void Territory::separateActor(Actor* actor, std::list<Actor*>* moved) {
    std::vector<Actor*> others(units.begin(), units.end());
    others.insert(others.end(), operations.begin(), operations.end());
    for (Actor* other : others) {
        if (other == actor) {
            continue;
        }
        Vector away = other->getOffset() - actor->getOffset();
        float distance = away.length();
        // Two actors on the same spot have no direction between them, and a zero vector cannot be
        // normalised, so the other is sent along positive y at the minimum distance.
        if (distance <= MinimumSeparation) {
            distance = MinimumSeparation;
            away = Vector(0, 1, 0);
        } else if (distance >= SeparationReach) {
            continue;
        }
        away.normalize();
        // The push falls off with the fourth power of distance. Up to 0.1 apart the full 0.1
        // applies; at 0.2 the strength is 0.5 to the fourth, 0.0625, and the push 0.00625.
        float strength = std::min(static_cast<float>(std::pow(SeparationPush / distance, 4.0f)), 1.0f);
        other->setOffset(other->getOffset() + away * (SeparationPush * strength));
        if (moved != nullptr) {
            moved->push_back(other);
        }
    }
}

// Strength decides, not number of units. A territory without active, owned units loses its owner,
// even one who held it before.
void Territory::updateOwner() {
    // Ordered by player id, so a tie is broken the same way in every run.
    std::map<Player*, float, IDOrder> totals;
    for (const Unit* unit : units) {
        if (unit->isActive() && unit->getOwner() != nullptr) {
            totals[unit->getOwner()] += Unit::getStrength(static_cast<int>(unit->getType()), -1, -1);
        }
    }
    std::vector<Player*> strongest;
    float greatest = 0;
    for (const auto& [player, total] : totals) {
        // The check for an empty list lets the first player in even with a total of 0.
        if (strongest.empty() || total > greatest) {
            strongest.assign(1, player);
            greatest = total;
        } else if (total == greatest) {
            strongest.push_back(player);
        }
    }
    if (strongest.empty()) {
        owner = nullptr;
    } else if (strongest.size() == 1) {
        owner = strongest.front();
    } else {
        // Drawn only on a tie, so a clear winner uses up no random number.
        owner = strongest[getRandomInteger(static_cast<unsigned int>(strongest.size()) - 1)];
    }
}

// Reports how many units are complete but does not create them. A pause of 2 skips two calls, and
// progress made before it is kept.
std::vector<unsigned int> Territory::produceUnits() {
    std::vector<unsigned int> produced(TypeCount, 0);
    if (settlement == 0 || owner == nullptr) {
        return produced;
    }
    if (productionPause > 0) {
        --productionPause;
        return produced;
    }
    for (unsigned int type = 0; type < TypeCount; ++type) {
        // Every type receives the full rate; it is not divided among them.
        productionProgress[type] += productionRate;
        // One turn can complete several units, and the remainder carries over: if a type cost
        // 1000, progress 900 plus a rate of 1200 would give two units and leave 100. The loop ends
        // only because costs are above zero.
        while (productionProgress[type] >= Unit::getCost(type)) {
            productionProgress[type] -= Unit::getCost(type);
            ++produced[type];
        }
    }
    return produced;
}

// Coordinates are cut to whole numbers, so column 3, row 4 gives "X3Y4".
std::string Territory::getKey() const {
    return "X" + toString(static_cast<int>(position.getX())) + "Y" +
           toString(static_cast<int>(position.getY()));
}

std::string Territory::getPositionText() const {
    return "(" + toString(static_cast<int>(position.getX())) + ", " +
           toString(static_cast<int>(position.getY())) + ")";
}

std::string Territory::getCityName() const {
    // A settlement left without a name (more settlements than names) shows its position only.
    if (settlement == 0 || cityNameIndex < 0) {
        return getPositionText();
    }
    // The number comes from the game server: one this table lacks must not end the client.
    const std::string key = "lCity" + toString(cityNameIndex);
    // The cast relies on the string manager holding a std::string under this key; the pointer must
    // be tested before use because a missing key yields null.
    const auto* name =
        static_cast<const std::string*>(Singleton<nuvra::core::StringManager>::getInstance().find(key));
    if (name == nullptr) {
        NUVRA_WARNING("\"" + key + "\" does not exist.");
        return getPositionText();
    }
    return *name + " " + getPositionText();
}

}  // namespace veltrane::shared::world
