#pragma once

#include <vector>

#include "Veltrane/Shared/World/StepCounts.h"

namespace veltrane::shared::world {

class Operation;
class Player;
class Territory;
class Unit;
class World;

// Gives the orders of the computer players. Every settlement, whoever holds
// it, asks for a force of 1 plus the visible hostile force that can reach it,
// less what allies already send; the player's units go where they arrive
// soonest and fare best. A few tactical rules and the placement of the
// player's operations come on top. It only gives orders: the next turn
// carries them out like a human's.
class ComputerPlayer {
public:
    explicit ComputerPlayer(World& world);

    // The orders of one computer player for the coming turn.
    void play(Player* player);

private:
    struct Plan;
    struct Assignment;

    void collectSettlements(Plan& plan);
    void resetNeeds(Plan& plan);
    void assessSettlements(Plan& plan);
    void subtractAlliedForces(Plan& plan);
    void sortUnits(Plan& plan);
    void placeExplosions(Plan& plan);
    void collectExplosionTargets(Plan& plan);
    void addThreats(Plan& plan);
    void assignUnits(Plan& plan);
    void exchangeDefenders(Plan& plan);
    void releaseSurplus(Plan& plan);
    void avoidLosingBattles(Plan& plan);
    void limitToReach(Plan& plan);
    void collectTargets(Plan& plan);
    void placeDropPods(Plan& plan);
    void placeSatellites(Plan& plan);

    // Sooner and more effective first, then troopers before tanks before
    // bombers, then large cities before cities.
    static bool compareAssignments(const Assignment& left, const Assignment& right);
    // Sends a unit out of a settlement's way: it stays, or a ground unit steps
    // to open land beside its old target.
    static void redirectNearTarget(Unit* unit);
    // By type, the operations of the player and his radar partners in the territory.
    static std::vector<unsigned int> countPartnerOperations(const Player* player, const Territory* territory);
    static void placeOperation(Operation* operation, Territory* territory);

    World& world;
    StepCounts stepCounts;
};

}  // namespace veltrane::shared::world
