/*
 * Plans a turn for one player by writing targets onto his units and territories onto his
 * operations. A Plan carries the working data from step to step, while support and threat figures
 * are kept in the territories and must be evaluated afresh once targets have changed. Explosions
 * come first, because the threat to each settlement is judged with them in mind; then units are
 * sent, swapped, thinned out and held back from bad battles. Only after the targets have been cut
 * to this turn's reach are drop pods and satellites placed, as both depend on where units will
 * stand.
 */
#include "Veltrane/Shared/World/ComputerPlayer.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <utility>

#include "Nuvra/Core/Random.h"
#include "Nuvra/Core/Vector.h"
#include "Veltrane/Shared/World/BattleResolver.h"
#include "Veltrane/Shared/World/Operation.h"
#include "Veltrane/Shared/World/PathFinder.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::shared::world {

namespace {

const unsigned int TypeCount = 3;
const unsigned int Satellite = 0;
const unsigned int Explosion = 1;
const unsigned int DropPod = 2;
const unsigned int Bomber = 2;
const unsigned int Lake = 0;
const unsigned int Mountain = 2;
// Support from this value upwards counts as more than a settlement needs, and releaseSurplus sends
// units away until it falls below.
const float SurplusSupport = 6.0f;
// The draw in placeExplosions is taken below this number and compared with the score to the fifth
// power: 3 gives 243 of 8640, about 3 in 100, and 6 gives 7776, or 9 in 10. From 7 on, at 16807,
// it is certain.
const unsigned int ExplosionOdds = 8640;
const float ExplosionExponent = 5;
// Garrisons are kept whole through the opening turns.
const unsigned int LastGarrisonTurn = 2;
const unsigned int LastOpenLandingTurn = 1;
const unsigned int LandingReach = 2;

// A draw modulo the count, from the engine's one generator.
unsigned int drawBelow(unsigned int count) { return nuvra::core::getRandomInteger(count - 1); }

// Passes -1 for target and terrain, so the worth depends on the unit's type alone.
float valueOf(const Unit* unit) { return Unit::getStrength(static_cast<int>(unit->getType()), -1, -1); }

bool isBomber(const Unit* unit) { return unit->getType() == Bomber; }

bool isNeighbour(Territory* territory, const Territory* other) {
    const std::vector<Territory*>& neighbours = territory->getNeighbours();
    return std::find(neighbours.begin(), neighbours.end(), other) != neighbours.end();
}

using ScoredTerritory = std::pair<float, Territory*>;

// Ascending by score; candidates come in id order and keep it among equal scores.
void sortByScore(std::vector<ScoredTerritory>& candidates) {
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const ScoredTerritory& left, const ScoredTerritory& right) { return left.first < right.first; });
}

}  // namespace

// The working data of one call of play.
struct ComputerPlayer::Plan {
    Plan(Player* player, StepCounts& stepCounts) : player(player), stepCounts(stepCounts) {}

    Player* player;
    StepCounts& stepCounts;
    // Every settlement of the world in id order, and the force still wanted there.
    std::vector<Territory*> settlements;
    // Runs parallel to settlements, index by index.
    std::vector<float> needs;
    // Active units in id order: the player's, and those of his allies.
    std::vector<Unit*> own;
    std::vector<Unit*> allied;
    Player::TerritorySet known;
    std::vector<Operation*> operations;
    // By type, the player's operations not placed yet.
    std::vector<unsigned int> unplaced;
    // Territories holding an explosion of the player or of a radar partner.
    Player::TerritorySet blasted;
    // Where own and allied units are headed and drop pods will land; placeSatellites looks for
    // mountains next to these.
    Player::TerritorySet targeted;
};

// A possible pairing of a unit with a settlement, given by its index in the plan. The key is
// travel time over effectiveness, and the lowest is served first.
struct ComputerPlayer::Assignment {
    Unit* unit;
    std::size_t settlement;
    unsigned int settlementSize;
    float key;
};

ComputerPlayer::ComputerPlayer(World& world) : world(world), stepCounts(world) {}

void ComputerPlayer::play(Player* player) {
    if (player == nullptr) {
        return;
    }
    // Planning changes no owner, settlement or alliance.
    PathFinder::SteadySupply steadySupply(world.getPathFinder());
    // This and the guard above have to come before the first path or step count; the guard lives
    // until play returns and so covers all the steps.
    stepCounts.beginPlanning();
    Plan plan(player, stepCounts);
    collectSettlements(plan);
    resetNeeds(plan);
    assessSettlements(plan);
    subtractAlliedForces(plan);
    sortUnits(plan);
    placeExplosions(plan);
    collectExplosionTargets(plan);
    addThreats(plan);
    assignUnits(plan);
    exchangeDefenders(plan);
    // Units have new targets since the first assessment, and releaseSurplus reads the support
    // figures, so they are taken again.
    assessSettlements(plan);
    releaseSurplus(plan);
    avoidLosingBattles(plan);
    limitToReach(plan);
    collectTargets(plan);
    placeDropPods(plan);
    placeSatellites(plan);
}

void ComputerPlayer::collectSettlements(Plan& plan) {
    for (Territory* territory : world.getTerritories()) {
        if (territory->getSettlement() != 0) {
            plan.settlements.push_back(territory);
        }
    }
}

// Each settlement starts with a need of 1, which allied support lowers and threat raises: allied
// support of 2 and a threat of 3 leave 1 - 2 + 3 = 2. Support from the player's own units is not
// deducted, since assignUnits hands those out anew.
void ComputerPlayer::resetNeeds(Plan& plan) { plan.needs.assign(plan.settlements.size(), 1.0f); }

void ComputerPlayer::assessSettlements(Plan& plan) {
    for (Territory* settlement : plan.settlements) {
        settlement->evaluateSupport(plan.player);
    }
}

void ComputerPlayer::subtractAlliedForces(Plan& plan) {
    for (std::size_t index = 0; index < plan.settlements.size(); ++index) {
        plan.needs[index] -= plan.settlements[index]->getAlliedSupportStrength();
    }
}

void ComputerPlayer::sortUnits(Plan& plan) {
    // Destroyed units wait for their removal; orders for them would only
    // take the place of living ones.
    for (Unit* unit : world.getUnits()) {
        if (unit == nullptr || !unit->isActive()) {
            continue;
        }
        if (unit->getOwner() == plan.player) {
            plan.own.push_back(unit);
        } else if (plan.player->isAlly(unit->getOwner())) {
            plan.allied.push_back(unit);
        }
    }
    plan.known = plan.player->getKnownTerritories();
    plan.operations = plan.player->getOperations();
    // Asking with a null territory counts the operations without a place. The counts are a
    // snapshot and do not fall as operations are placed later in the plan.
    plan.unplaced = plan.player->getOperationCounts(nullptr);
}

void ComputerPlayer::placeExplosions(Plan& plan) {
    if (plan.unplaced[Explosion] == 0) {
        return;
    }
    std::vector<ScoredTerritory> candidates;
    for (Territory* territory : plan.known) {
        Player* owner = territory->getOwner();
        // Territories of the player and his allies are spared, as are those where he or a radar
        // partner already has an explosion.
        if (owner == plan.player || plan.player->isAlly(owner) ||
            countPartnerOperations(plan.player, territory)[Explosion] > 0) {
            continue;
        }
        // A territory without an owner scores 0, so its chance is 0 and no draw can fall below it.
        candidates.emplace_back(owner == nullptr ? 0.0f : territory->getStrength(owner), territory);
    }
    sortByScore(candidates);
    for (Operation* operation : plan.operations) {
        if (candidates.empty()) {
            return;
        }
        if (operation->getType() != Explosion || operation->getTerritory() != nullptr) {
            continue;
        }
        // The stronger the hostile force, the likelier: a score of 6 is almost sure.
        float chance = std::trunc(std::pow(candidates.back().first, ExplosionExponent));
        // A failed draw leaves the operation unplaced and the target in the list, so the next
        // explosion tries for the same territory. After a hit the target is removed, which keeps
        // two explosions from landing on one place.
        if (static_cast<float>(drawBelow(ExplosionOdds)) < chance) {
            placeOperation(operation, candidates.back().second);
            candidates.pop_back();
        }
    }
}

// Has to run after placeExplosions, so that the explosions placed in this plan are included, and
// before addThreats, which hands the set to the threat evaluation.
void ComputerPlayer::collectExplosionTargets(Plan& plan) {
    std::vector<Player*> partners{plan.player};
    for (Player* partner : plan.player->getRadarPartners()) {
        partners.push_back(partner);
    }
    for (Player* partner : partners) {
        for (const Operation* operation : partner->getOperations()) {
            if (operation->getType() == Explosion && operation->getTerritory() != nullptr) {
                plan.blasted.insert(operation->getTerritory());
            }
        }
    }
}

void ComputerPlayer::addThreats(Plan& plan) {
    for (std::size_t index = 0; index < plan.settlements.size(); ++index) {
        Territory* settlement = plan.settlements[index];
        settlement->evaluateThreat(plan.player, &plan.blasted);
        plan.needs[index] += settlement->getThreatStrength();
    }
}

void ComputerPlayer::assignUnits(Plan& plan) {
    std::vector<Assignment> assignments;
    for (Unit* unit : plan.own) {
        float range = static_cast<float>(Unit::getMoveRange(unit->getType()));
        for (std::size_t index = 0; index < plan.settlements.size(); ++index) {
            // Settlements whose allied support covers the basic need, with no threat to outweigh
            // it, drop out here: 1 - 1 + 0 = 0 asks for no unit.
            if (plan.needs[index] < 1) {
                continue;
            }
            Territory* settlement = plan.settlements[index];
            unsigned int steps = plan.stepCounts.get(unit->getTerritory(), settlement, unit);
            if (steps == PathFinder::Unreachable) {
                continue;
            }
            // Counts whole turns, so 3 steps at a range of 2 take 2 turns, and an effectiveness of
            // 2 brings the key down to 1. A unit already in the settlement needs 0 turns and
            // therefore comes before those that must travel.
            float turns = std::ceil(static_cast<float>(steps) / range);
            assignments.push_back(
                {unit, index, settlement->getSettlement(), turns / settlement->getEffectiveness(unit)});
        }
    }
    // The sort is stable, so pairs that compare equal stay in order of unit id and then of
    // settlement.
    std::stable_sort(assignments.begin(), assignments.end(), compareAssignments);
    // Taking the pairs in order and passing over those of units already sent
    // and of settlements already served is taking the first remaining pair.
    std::vector<bool> served(plan.settlements.size(), false);
    std::vector<const Unit*> sent;
    for (const Assignment& assignment : assignments) {
        if (served[assignment.settlement] ||
            std::find(sent.begin(), sent.end(), assignment.unit) != sent.end()) {
            continue;
        }
        assignment.unit->setTargetTerritory(plan.settlements[assignment.settlement]);
        sent.push_back(assignment.unit);
        float& need = plan.needs[assignment.settlement];
        need -= valueOf(assignment.unit);
        // A settlement goes on drawing units until its need is used up: a need of 3 and units
        // worth 2 leave 1 and then -1, so two are sent. Units that find no settlement keep the
        // target they had.
        served[assignment.settlement] = need <= 0;
    }
}

// Orders by key, then by the lower unit type, then by the larger settlement. Equal pairs must give
// false both ways, as the sort requires a strict order.
bool ComputerPlayer::compareAssignments(const Assignment& left, const Assignment& right) {
    if (left.key != right.key) {
        return left.key < right.key;
    }
    if (left.unit->getType() != right.unit->getType()) {
        return left.unit->getType() < right.unit->getType();
    }
    return left.settlementSize > right.settlementSize;
}

void ComputerPlayer::exchangeDefenders(Plan& plan) {
    for (Territory* settlement : plan.settlements) {
        if (settlement->getOwner() != plan.player) {
            continue;
        }
        std::vector<Unit*> defenders;
        for (Unit* unit : plan.own) {
            // Only units that stand in the settlement and are meant to stay there count as its
            // defenders.
            if (unit->getTerritory() == settlement && unit->getTargetTerritory() == settlement) {
                defenders.push_back(unit);
            }
        }
        if (defenders.empty()) {
            continue;
        }
        Unit* defender = defenders[drawBelow(static_cast<unsigned int>(defenders.size()))];
        // A passing ground unit that would get to its goal sooner from the
        // settlement takes over the defence, and the defender goes on for it.
        bool exchanged = false;
        for (Territory* neighbour : settlement->getNeighbours()) {
            for (Unit* passer : neighbour->getUnits()) {
                // A passer with the same target as the defender is left out, since swapping them
                // would change nothing.
                if (passer->getOwner() != plan.player || !passer->isActive() || isBomber(passer) ||
                    passer->getTargetTerritory() == defender->getTargetTerritory()) {
                    continue;
                }
                unsigned int before =
                    plan.stepCounts.get(passer->getTerritory(), passer->getTargetTerritory(), passer);
                // Counted from the settlement but for the passer, so both figures measure the same
                // unit's way: 4 steps from where it is against 3 from the settlement makes the
                // exchange worthwhile.
                unsigned int after =
                    plan.stepCounts.get(defender->getTerritory(), passer->getTargetTerritory(), passer);
                if (after < before) {
                    // The defender must take the goal first, because the next line overwrites it
                    // in the passer. Leaving both loops afterwards limits each settlement to one
                    // exchange.
                    defender->setTargetTerritory(passer->getTargetTerritory());
                    passer->setTargetTerritory(defender->getTerritory());
                    exchanged = true;
                    break;
                }
            }
            if (exchanged) {
                break;
            }
        }
    }
}

void ComputerPlayer::releaseSurplus(Plan& plan) {
    if (world.getTurn() <= LastGarrisonTurn) {
        return;
    }
    for (Territory* settlement : plan.settlements) {
        float support = settlement->getSupportStrength();
        if (support < SurplusSupport) {
            continue;
        }
        std::vector<Unit*> supporters;
        // The supporters are copied so that they can be sorted without touching the settlement's
        // own list. The cast requires each supporting actor to be a unit.
        for (Actor* actor : settlement->getSupportingActors()) {
            supporters.push_back(static_cast<Unit*>(actor));
        }
        // The least effective go first; among equals, the lower id.
        std::sort(supporters.begin(), supporters.end(), [settlement](const Unit* left, const Unit* right) {
            float leftEffectiveness = settlement->getEffectiveness(left);
            float rightEffectiveness = settlement->getEffectiveness(right);
            if (leftEffectiveness != rightEffectiveness) {
                return leftEffectiveness < rightEffectiveness;
            }
            return left->getID() < right->getID();
        });
        for (Unit* supporter : supporters) {
            if (support < SurplusSupport) {
                break;
            }
            // Allied supporters count towards the support, but they take no orders from this
            // player. With support of 8 and own units worth 1, three are redirected before 5 falls
            // below the limit.
            if (supporter->getOwner() == plan.player) {
                redirectNearTarget(supporter);
                support -= valueOf(supporter);
            }
        }
        // Redirected units may no longer support this settlement, and avoidLosingBattles goes by
        // the list of supporters.
        settlement->evaluateSupport(plan.player);
    }
}

void ComputerPlayer::avoidLosingBattles(Plan& plan) {
    for (Territory* settlement : plan.settlements) {
        std::vector<float> damage =
            BattleResolver::estimateDamage(settlement->getEvaluationCounts(), settlement->getTerrain());
        if (damage[0] == 0 && damage[1] == 0) {
            continue;
        }
        // Withdrawn with the chance of the supporting side's share of the damage.
        float own = damage[0] * 100;
        // Damage of 3 to the supporters and 1 to the other side gives 300 of 400, so they withdraw
        // three times in four.
        auto odds = static_cast<unsigned int>(damage[1] * 100 + own);
        // Damage adding up to less than 0.01 is cut to 0, and a draw needs a count of at least 1.
        if (odds == 0) {
            continue;
        }
        // A single draw decides for the whole settlement, so its own supporters all withdraw or
        // all stay, though each then draws a place for itself.
        if (drawBelow(odds) < static_cast<unsigned int>(own)) {
            for (Actor* actor : settlement->getSupportingActors()) {
                if (actor->getOwner() == plan.player) {
                    redirectNearTarget(static_cast<Unit*>(actor));
                }
            }
        }
    }
}

// Replaces a distant goal with the place the unit can get to this turn. It must follow the steps
// that weigh final goals and precede collectTargets, which wants the nearer ones.
void ComputerPlayer::limitToReach(Plan& plan) {
    PathFinder& pathFinder = world.getPathFinder();
    for (Unit* unit : plan.own) {
        Territory* territory = unit->getTerritory();
        if (unit->getTargetTerritory() == territory) {
            continue;
        }
        std::list<nuvra::core::Vector> route =
            pathFinder.findPath(territory, unit->getTargetTerritory(), unit);
        if (route.empty()) {
            // Nowhere to go: the unit holds its ground.
            unit->setTargetTerritory(territory);
            continue;
        }
        // Drops as many positions as the unit's range but never the last one. From 4 positions a
        // range of 2 leaves the third in front, and a route shorter than the range ends at its
        // final position.
        for (unsigned int step = 0; step < Unit::getMoveRange(unit->getType()) && route.size() > 1; ++step) {
            route.pop_front();
        }
        unit->setTargetTerritory(world.getTerritoryAt(route.front()));
        if (!isBomber(unit)) {
            continue;
        }
        // A bomber stops at the farthest place of this turn's way where it
        // does not crash.
        std::list<nuvra::core::Vector> flight =
            pathFinder.findPath(territory, unit->getTargetTerritory(), unit);
        for (auto position = flight.rbegin(); position != flight.rend(); ++position) {
            Territory* stop = world.getTerritoryAt(*position);
            if (stop != nullptr && (stop->isSupplied(plan.player) || stop->getSettlement() != 0)) {
                unit->setTargetTerritory(stop);
                break;
            }
        }
    }
}

void ComputerPlayer::collectTargets(Plan& plan) {
    for (const std::vector<Unit*>* units : {&plan.own, &plan.allied}) {
        for (const Unit* unit : *units) {
            if (unit->getTargetTerritory() != nullptr) {
                plan.targeted.insert(unit->getTargetTerritory());
            }
        }
    }
}

void ComputerPlayer::placeDropPods(Plan& plan) {
    if (plan.unplaced[DropPod] == 0) {
        return;
    }
    bool openLanding = world.getTurn() <= LastOpenLandingTurn;
    std::vector<ScoredTerritory> candidates;
    for (Territory* territory : world.getTerritories()) {
        // Mountains will do in any turn; in the opening turn every other terrain except a lake
        // will do too.
        bool landable =
            territory->getTerrain() == Mountain || (openLanding && territory->getTerrain() != Lake);
        if (!landable) {
            continue;
        }
        std::vector<Territory*> around = territory->getLandTerritoriesWithin(LandingReach);
        if (around.empty()) {
            continue;
        }
        around.push_back(territory);
        float score = 0;
        for (const Territory* place : around) {
            const Player* owner = place->getOwner();
            // Adds up the settlements in reach that have no owner or belong to an ally; the
            // player's own and hostile ones add nothing. Sizes 3 without an owner, 1 allied and 4
            // of his own give a score of 4.
            if (owner != plan.player && (owner == nullptr || plan.player->isAlly(owner))) {
                score += static_cast<float>(place->getSettlement());
            }
        }
        candidates.emplace_back(score, territory);
    }
    // Without a place to land, the drop pods wait for a later turn.
    if (candidates.empty()) {
        return;
    }
    sortByScore(candidates);
    for (Operation* operation : plan.operations) {
        if (operation->getType() != DropPod || operation->getTerritory() != nullptr) {
            continue;
        }
        // Always with two or more in reserve, half the time with one.
        if (drawBelow(2) >= plan.unplaced[DropPod]) {
            continue;
        }
        // Picks at random from the better half at the end of the list: 7 candidates make a half of
        // 3, so one of the last three is taken. The lower bound of 1 keeps a lone candidate
        // eligible. Chosen places stay in the list and can be drawn again.
        unsigned int half = std::max(static_cast<unsigned int>(candidates.size() / 2), 1u);
        unsigned int fromEnd = drawBelow(half);
        Territory* landing = candidates[candidates.size() - 1 - fromEnd].second;
        placeOperation(operation, landing);
        plan.targeted.insert(landing);
    }
}

void ComputerPlayer::placeSatellites(Plan& plan) {
    if (plan.unplaced[Satellite] == 0) {
        return;
    }
    std::vector<Territory*> candidates;
    for (Territory* territory : world.getTerritories()) {
        // A mountain that is itself a target is passed over; one that borders a target is what the
        // check further down looks for.
        if (territory->getTerrain() != Mountain || plan.targeted.count(territory) > 0) {
            continue;
        }
        std::vector<unsigned int> placed = countPartnerOperations(plan.player, territory);
        if (placed[Satellite] > 0 || placed[DropPod] > 0) {
            continue;
        }
        const std::vector<Territory*>& neighbours = territory->getNeighbours();
        if (std::any_of(neighbours.begin(), neighbours.end(),
                        [&plan](Territory* neighbour) { return plan.targeted.count(neighbour) > 0; })) {
            candidates.push_back(territory);
        }
    }
    for (Operation* operation : plan.operations) {
        if (candidates.empty()) {
            return;
        }
        // The draw stands last, so it is made only for satellites that still lack a place. Each
        // has an even chance, and the rest remain in reserve.
        if (operation->getType() != Satellite || operation->getTerritory() != nullptr || drawBelow(2) != 0) {
            continue;
        }
        unsigned int chosen = drawBelow(static_cast<unsigned int>(candidates.size()));
        placeOperation(operation, candidates[chosen]);
        // Closing the gap with the last candidate removes the chosen mountain, so no two
        // satellites of this plan share one.
        candidates[chosen] = candidates.back();
        candidates.pop_back();
    }
}

// Picks a random place to wait. A ground unit may move to a neighbouring territory that borders
// its target and is neither a lake nor a settlement; a bomber stays where it is. The present
// territory is among the choices, so the draw has at least one to pick from.
void ComputerPlayer::redirectNearTarget(Unit* unit) {
    Territory* territory = unit->getTerritory();
    std::vector<Territory*> choices{territory};
    if (!isBomber(unit)) {
        for (Territory* neighbour : territory->getNeighbours()) {
            if (isNeighbour(neighbour, unit->getTargetTerritory()) && neighbour->getTerrain() != Lake &&
                neighbour->getSettlement() == 0) {
                choices.push_back(neighbour);
            }
        }
    }
    unit->setTargetTerritory(choices[drawBelow(static_cast<unsigned int>(choices.size()))]);
}

// Adds up, by type, the operations which the player and his radar partners have in the territory,
// so that the planner does not put a second one where a partner's already stands. Each list of
// counts must have an entry for every type.
std::vector<unsigned int> ComputerPlayer::countPartnerOperations(const Player* player,
                                                                 const Territory* territory) {
    std::vector<unsigned int> counts = player->getOperationCounts(territory);
    for (const Player* partner : player->getRadarPartners()) {
        std::vector<unsigned int> theirs = partner->getOperationCounts(territory);
        for (unsigned int type = 0; type < TypeCount; ++type) {
            counts[type] += theirs[type];
        }
    }
    return counts;
}

// Sets both directions of the link, so the operation knows its territory and the territory lists
// the operation. The planner tells placed operations from unplaced ones by the first.
void ComputerPlayer::placeOperation(Operation* operation, Territory* territory) {
    operation->setTerritory(territory);
    territory->addOperation(operation, false, nullptr);
}

}  // namespace veltrane::shared::world
