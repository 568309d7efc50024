#pragma once

namespace veltrane::shared::world {

class World;

// Tells the client's tips what the local player has just seen. Every
// question that reads the local player answers false without one.
class TipConditions {
public:
    explicit TipConditions(World& world);

    // Tip 0: the first turn of a player in the game.
    bool isFirstTurn() const;
    // Tip 1: the second turn brought a battle.
    bool isFirstBattleTurn() const;
    // Tip 2: the local player holds settlement points.
    bool hasShare() const;
    // Tip 3: somebody received a unit.
    bool hasReceivedUnits() const;
    // Tip 4: the local player won a battle over a settlement.
    bool hasWonSettlementBattle() const;
    // Tip 5: somebody fought with a flank bonus.
    bool hasFlankBattle() const;
    // Tip 6: from turn 3 on, the local player has a force worth 5 in one territory.
    bool hasStrongForce() const;
    // Tip 7: the turn before the last one of a limited game.
    bool isLastTurn() const;
    // Tip 8: a spectator whose chat everybody reads.
    bool isSpectatorWithPublicChat() const;
    // Tip 9: a spectator who talks to spectators only.
    bool isSpectatorWithoutPublicChat() const;

private:
    // There is a local player, and he is a spectator or he is not.
    bool hasLocalPlayer(bool spectator) const;
    template <class Predicate>
    bool hasEvent(Predicate predicate) const;

    World& world;
};

}  // namespace veltrane::shared::world
