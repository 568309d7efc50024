/*
 * Settles the fighting in each territory through one Battle record that the private steps fill in
 * turn. Active units are summed into attack and value per participant, a flank bonus may scale
 * these, and from them follows the damage each participant takes. The damage decides which units
 * the winners keep; the other active units are destroyed, and events tell the players the result.
 * The steps must run in the order resolveBattle gives, as each reads what earlier ones wrote.
 * Participants are shuffled first, so chance decides between sides of equal damage.
 */
#include "Veltrane/Shared/World/BattleResolver.h"

#include <algorithm>
#include <utility>

#include "Nuvra/Core/Random.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"
#include "Veltrane/Shared/World/WorldEvent.h"

namespace veltrane::shared::world {

namespace {

const unsigned int TypeCount = 3;
// The number of rows in a casualty table, which is indexed by player index.
const unsigned int MaximumPlayers = 8;
const unsigned int Bomber = 2;
const float FlankBonus = 1.25f;
const int WonFlank = 5;
const int DrawFlank = 7;
const int LostFlank = 9;
const int DetectedFlank = 11;

// With -1 for both target and terrain, the value depends on the type alone. It is the common
// measure for the size of a force and for the units spared after a battle.
float valueOf(unsigned int type) { return Unit::getStrength(static_cast<int>(type), -1, -1); }

// The damage a participant took so far, and his place in the participant list.
using Record = std::pair<float, int>;

}  // namespace

// The outer index of each table is a side, meaning a position in participants; the inner one is a
// unit type. The constructor moves its parameter into the member, so sizes are taken from
// this->participants. That works because participants is declared, and therefore initialised,
// before the tables.
struct BattleResolver::Battle {
    Battle(Territory* territory, std::vector<Player*> participants)
        : territory(territory),
          terrain(static_cast<int>(territory->getTerrain())),
          participants(std::move(participants)),
          count(this->participants.size(), std::vector<unsigned int>(TypeCount, 0)),
          attack(this->participants.size(), std::vector<float>(TypeCount, 0)),
          value(this->participants.size(), std::vector<float>(TypeCount, 0)),
          total(this->participants.size(), 0),
          damage(this->participants.size(), std::vector<float>(TypeCount, 0)),
          damageTotal(this->participants.size(), 0),
          kept(this->participants.size(), std::vector<unsigned int>(TypeCount, 0)),
          destroyed(this->participants.size(), std::vector<unsigned int>(TypeCount, 0)),
          won(this->participants.size(), false),
          sources(this->participants.size()) {}

    Territory* territory;
    int terrain;
    std::vector<Player*> participants;
    std::vector<std::vector<unsigned int>> count;
    // By target type: what the side's whole force deals to units of that type.
    std::vector<std::vector<float>> attack;
    // By the side's own type: what its units of that type are worth together.
    std::vector<std::vector<float>> value;
    std::vector<float> total;
    std::vector<std::vector<float>> damage;
    std::vector<float> damageTotal;
    // Units to be spared, set by chooseSurvivors and counted down again by destroyLosses.
    std::vector<std::vector<unsigned int>> kept;
    std::vector<std::vector<unsigned int>> destroyed;
    std::vector<bool> won;
    // The different territories from which units of the side or its allies moved in, bombers left
    // out.
    std::vector<std::vector<Territory*>> sources;
    // Set as soon as one side earns the bonus; it then changes the event type for all players.
    bool flank = false;
};

BattleResolver::BattleResolver(World& world) : world(world) {}

void BattleResolver::resolveBattles() {
    for (Territory* territory : world.getTerritories()) {
        resolveBattle(territory);
    }
}

void BattleResolver::resolveBattle(Territory* territory) {
    std::vector<Player*> present = territory->getPlayersPresent();
    if (!hasHostilePair(present)) {
        return;
    }
    Battle battle(territory, drawParticipants(present));
    collectForces(battle);
    applyFlankBonus(battle);
    spreadDamage(battle);
    chooseSurvivors(battle);
    destroyLosses(battle);
    // This holds for each participant, even one whose last unit here has just been destroyed.
    for (Player* participant : battle.participants) {
        participant->addVisibleTerritory(territory);
    }
    territory->addProductionPause(1);
    createBattleEvents(battle);
}

// Follows the same sums as collectForces and spreadDamage, but without alliances or flank bonus.
// Say a side is worth 4, half of it in type 0 and half in type 1, and its only enemy has an attack
// of 3 on type 0 and 1 on type 1: it receives 3 * 2 / 4 + 1 * 2 / 4 = 2.
std::vector<float> BattleResolver::estimateDamage(const Counts& counts, unsigned int terrain) {
    std::size_t sides = counts.size();
    std::vector<std::vector<float>> attack(sides, std::vector<float>(TypeCount, 0));
    std::vector<std::vector<float>> value(sides, std::vector<float>(TypeCount, 0));
    std::vector<float> total(sides, 0);
    unsigned int armed = 0;
    for (std::size_t side = 0; side < sides; ++side) {
        for (unsigned int target = 0; target < TypeCount; ++target) {
            // Rows may be shorter than the number of types; the missing entries count as no units.
            for (unsigned int type = 0; type < TypeCount && type < counts[side].size(); ++type) {
                attack[side][target] += Unit::getStrength(static_cast<int>(type), static_cast<int>(target),
                                                          static_cast<int>(terrain)) *
                                        counts[side][type];
            }
            unsigned int units = target < counts[side].size() ? counts[side][target] : 0;
            value[side][target] = valueOf(target) * units;
            total[side] += value[side][target];
        }
        if (total[side] > 0) {
            ++armed;
        }
    }
    std::vector<float> result(sides, 0);
    if (armed <= 1) {
        return result;
    }
    for (std::size_t side = 0; side < sides; ++side) {
        // A side without units among armed ones takes nothing.
        if (total[side] <= 0) {
            continue;
        }
        for (unsigned int type = 0; type < TypeCount; ++type) {
            for (std::size_t enemy = 0; enemy < sides; ++enemy) {
                if (enemy != side) {
                    // The total is above zero here, since sides without force were passed over.
                    result[side] += attack[enemy][type] * value[side][type] / total[side];
                }
            }
        }
    }
    return result;
}

bool BattleResolver::hasHostilePair(const std::vector<Player*>& players) {
    for (std::size_t first = 0; first < players.size(); ++first) {
        for (std::size_t second = first + 1; second < players.size(); ++second) {
            if (!players[first]->isAlly(players[second])) {
                return true;
            }
        }
    }
    return false;
}

int BattleResolver::findPlayer(const Player* player, const std::vector<Player*>& players) {
    auto found = std::find(players.begin(), players.end(), player);
    return found == players.end() ? -1 : static_cast<int>(found - players.begin());
}

// Shuffles by taking a random entry and closing the gap with the last one: from A, B, C a draw of
// 0 takes A and leaves C, B. The parameter is a copy, so the caller's list stays whole.
std::vector<Player*> BattleResolver::drawParticipants(std::vector<Player*> present) const {
    // One draw per participant, the last one included, so the sequence of
    // draws is the same whatever the outcome.
    std::vector<Player*> participants;
    while (!present.empty()) {
        unsigned int index = nuvra::core::getRandomInteger(static_cast<unsigned int>(present.size()) - 1);
        participants.push_back(present[index]);
        present[index] = present.back();
        present.pop_back();
    }
    return participants;
}

void BattleResolver::collectForces(Battle& battle) const {
    for (Unit* unit : battle.territory->getUnits()) {
        if (!unit->isActive()) {
            continue;
        }
        // The result is used as an index right away, so the owner of each active unit must be
        // among the participants.
        int side = findPlayer(unit->getOwner(), battle.participants);
        unsigned int type = unit->getType();
        ++battle.count[side][type];
        for (unsigned int target = 0; target < TypeCount; ++target) {
            battle.attack[side][target] +=
                Unit::getStrength(static_cast<int>(type), static_cast<int>(target), battle.terrain);
        }
        battle.value[side][type] += valueOf(type);
        battle.total[side] += valueOf(type);
        // Bombers never make a flank, and units that did not move come from nowhere.
        Territory* from = unit->getLastTerritory();
        if (type == Bomber || from == nullptr || from == battle.territory) {
            continue;
        }
        // An origin counts for the unit's owner and for each participant allied with him, so
        // allies can earn the flank bonus together. It is entered once per side, because
        // applyFlankBonus goes by the number of entries.
        for (std::size_t other = 0; other < battle.participants.size(); ++other) {
            Player* participant = battle.participants[other];
            std::vector<Territory*>& sources = battle.sources[other];
            if ((participant == unit->getOwner() || participant->isAlly(unit->getOwner())) &&
                std::find(sources.begin(), sources.end(), from) == sources.end()) {
                sources.push_back(from);
            }
        }
    }
}

void BattleResolver::applyFlankBonus(Battle& battle) const {
    for (std::size_t side = 0; side < battle.participants.size(); ++side) {
        const std::vector<Territory*>& sources = battle.sources[side];
        // Three different origins are enough wherever they lie; two must be more than 1 apart, so
        // units from two neighbouring territories earn nothing.
        bool flanking = sources.size() >= 3 || (sources.size() == 2 && !sources[0]->isWithin(sources[1], 1));
        if (!flanking) {
            continue;
        }
        // Value and total grow by the same factor, so their ratio in spreadDamage, and with it the
        // damage the side takes, stays as it was. The gain lies in the stronger attack and in the
        // larger total that chooseSurvivors turns into spared units.
        for (unsigned int type = 0; type < TypeCount; ++type) {
            battle.attack[side][type] *= FlankBonus;
            battle.value[side][type] *= FlankBonus;
        }
        battle.total[side] *= FlankBonus;
        battle.flank = true;
    }
}

void BattleResolver::spreadDamage(Battle& battle) const {
    // Each enemy's whole attack on a type strikes every side it is hostile to,
    // in proportion to the part of that side's force the type makes up.
    std::size_t sides = battle.participants.size();
    for (std::size_t side = 0; side < sides; ++side) {
        for (unsigned int type = 0; type < TypeCount; ++type) {
            for (std::size_t enemy = 0; enemy < sides; ++enemy) {
                if (enemy == side || battle.participants[enemy]->isAlly(battle.participants[side])) {
                    continue;
                }
                // If a type makes up a third of the side's value and the enemy's attack on that
                // type is 6, the hit is 2.
                float hit = battle.value[side][type] / battle.total[side] * battle.attack[enemy][type];
                battle.damage[side][type] += hit;
                battle.damageTotal[side] += hit;
            }
        }
    }
}

void BattleResolver::chooseSurvivors(Battle& battle) const {
    std::vector<Record> winners;
    for (std::size_t side = 0; side < battle.participants.size(); ++side) {
        winners.emplace_back(battle.damageTotal[side], static_cast<int>(side));
    }
    // Records compare by damage first and then by side index, which the earlier shuffle has made
    // random.
    std::sort(winners.begin(), winners.end());
    // The leader and its mutual allies win; the first one dropped sets the
    // damage against which their survival is measured.
    const Player* leader = battle.participants[winners.front().second];
    float reference = -1;
    for (auto record = winners.begin() + 1; record != winners.end();) {
        if (battle.participants[record->second]->isAlly(leader)) {
            ++record;
            continue;
        }
        if (reference == -1) {
            // The list ascends by damage, so this is the least damaged side that is not allied
            // with the leader.
            reference = record->first;
        }
        record = winners.erase(record);
    }
    float survival = 0;
    for (const Record& record : winners) {
        // Adds up a budget in unit value. Damage of 2 against a reference of 4 spares half of a
        // total of 6, which is 3; damage equal to the reference spares nothing. An ally hit harder
        // than the reference lowers the sum.
        survival += (1 - (1 / reference) * record.first) * battle.total[record.second];
    }
    // Units go one at a time to the least damaged winner and, within it, to
    // its least damaged type; each kept unit makes both count as more damaged.
    std::vector<std::vector<float>> share = battle.damage;
    // The last unit may overdraw the budget: with 3 left and units worth 2, the first leaves 1, so
    // a second is still kept and leaves -1.
    while (survival > 0 && !winners.empty()) {
        int side = winners.front().second;
        std::vector<std::pair<float, unsigned int>> candidates;
        for (unsigned int type = 0; type < TypeCount; ++type) {
            if (battle.kept[side][type] < battle.count[side][type]) {
                candidates.emplace_back(share[side][type], type);
            }
        }
        // A winner with no units left to keep drops out, so the rest of the budget passes to the
        // others.
        if (candidates.empty()) {
            winners.erase(winners.begin());
            continue;
        }
        // Equal shares go to the lower type. With damage of 1 on type 0 and 3 on type 1, the share
        // of type 0 climbs 1, 2, 3, 4, so three of its units are kept before the first of type 1.
        unsigned int type = std::min_element(candidates.begin(), candidates.end())->second;
        ++battle.kept[side][type];
        // Being in the winners list is not enough: a side that keeps no unit is not reported as
        // having won.
        battle.won[side] = true;
        share[side][type] += battle.damage[side][type];
        winners.front().first += battle.damageTotal[side];
        std::sort(winners.begin(), winners.end());
        survival -= valueOf(type);
    }
}

void BattleResolver::destroyLosses(Battle& battle) {
    // The survivors of each player and type are the first of the unit list.
    for (Unit* unit : battle.territory->getUnits()) {
        if (!unit->isActive()) {
            continue;
        }
        int side = findPlayer(unit->getOwner(), battle.participants);
        unsigned int type = unit->getType();
        if (battle.kept[side][type] > 0) {
            --battle.kept[side][type];
            continue;
        }
        unit->getOwner()->addLostUnit(unit);
        ++battle.destroyed[side][type];
        world.destroyUnit(unit);
    }
}

void BattleResolver::createBattleEvents(const Battle& battle) {
    // The casualty table goes by player index while Battle goes by shuffled side, so each row has
    // to be moved to its player's place.
    WorldEvent::Casualties casualties(MaximumPlayers, std::vector<unsigned int>(TypeCount, 0));
    for (std::size_t side = 0; side < battle.participants.size(); ++side) {
        int row = world.getPlayerIndex(battle.participants[side]);
        if (row >= 0) {
            casualties[row] = battle.destroyed[side];
        }
    }
    // Without a single kept unit nobody has won, as when two hostile sides took exactly the same
    // damage.
    bool draw = std::none_of(battle.won.begin(), battle.won.end(), [](bool won) { return won; });
    // Every type has its flank form just before its plain one.
    int plain = battle.flank ? 0 : 1;
    for (std::size_t side = 0; side < battle.participants.size(); ++side) {
        // Together with the offset, a win is 5 with a flank and 6 without, and a plain defeat is 9
        // + 1 = 10.
        int type = battle.won[side] ? WonFlank : (draw ? DrawFlank : LostFlank);
        WorldEvent event(type + plain, battle.participants[side], battle.territory);
        event.setCasualties(casualties);
        world.addEvent(event);
    }
    // Players who took no part are told as well, with the same casualty table.
    for (Player* player : world.getPlayers()) {
        if (player != nullptr && findPlayer(player, battle.participants) == -1) {
            WorldEvent event(DetectedFlank + plain, player, battle.territory);
            event.setCasualties(casualties);
            world.addEvent(event);
        }
    }
}

}  // namespace veltrane::shared::world
