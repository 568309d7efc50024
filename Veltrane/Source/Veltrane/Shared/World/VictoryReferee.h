#pragma once

#include <vector>

namespace veltrane::shared::world {

class Player;
class World;

// Decides victory and defeat in the current turn: by the turn limit, by
// dominance of an alliance, or when the survivors are all allied. Victors win
// together with their allies; whoever has no presence left is defeated.
class VictoryReferee {
public:
    explicit VictoryReferee(World& world);

    void updateVictoryAndDefeat();

private:
    // Present non-spectators.
    std::vector<Player*> getContenders() const;
    Player* findVictorByTurnLimit(const std::vector<Player*>& contenders) const;
    static Player* findVictorByDominance(const std::vector<Player*>& contenders);
    static Player* drawFrom(const std::vector<Player*>& candidates);
    // Returns the survivors.
    std::vector<Player*> decideDefeats(const Player* victor, unsigned int turn);
    void addOutcomeEvents(const Player* victor, unsigned int turn);

    World& world;
};

}  // namespace veltrane::shared::world
