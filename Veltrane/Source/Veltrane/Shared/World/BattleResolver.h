#pragma once

#include <vector>

namespace veltrane::shared::world {

class Player;
class Territory;
class World;

// Fights the battles of a turn: wherever active units of players who are not
// all mutually allied stand together, the damage is spread over every side,
// the least damaged side and its allies keep units by how clearly they won,
// and everything else of the participants is destroyed.
class BattleResolver {
public:
    using Counts = std::vector<std::vector<unsigned int>>;

    explicit BattleResolver(World& world);

    // Every territory in id order.
    void resolveBattles();
    void resolveBattle(Territory* territory);

    // The damage each side would receive if every side were hostile to every
    // other, for unit counts by side and type; all zero unless two sides are armed.
    static std::vector<float> estimateDamage(const Counts& counts, unsigned int terrain);

    // Some two players of the list are not mutually allied.
    static bool hasHostilePair(const std::vector<Player*>& players);
    static int findPlayer(const Player* player, const std::vector<Player*>& players);

private:
    struct Battle;

    std::vector<Player*> drawParticipants(std::vector<Player*> present) const;
    void collectForces(Battle& battle) const;
    void applyFlankBonus(Battle& battle) const;
    void spreadDamage(Battle& battle) const;
    void chooseSurvivors(Battle& battle) const;
    void destroyLosses(Battle& battle);
    void createBattleEvents(const Battle& battle);

    World& world;
};

}  // namespace veltrane::shared::world
