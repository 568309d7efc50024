#pragma once

#include <vector>

namespace veltrane::shared::world {

class Player;
class Territory;

// Something that happened in the last turn for one player: a battle, a
// landing, an explosion, a crash, a reinforcement, a victory or a defeat.
class WorldEvent {
public:
    using Casualties = std::vector<std::vector<unsigned int>>;

    WorldEvent(int type, Player* player, Territory* territory);

    int getType() const { return type; }
    Player* getPlayer() const { return player; }
    Territory* getTerritory() const { return territory; }
    // Destroyed actors by player id and unit type.
    Casualties& getCasualties() { return casualties; }
    void setCasualties(const Casualties& value) { casualties = value; }

    static bool isBattle(int type) { return type >= 5 && type <= 12; }
    // The losses weighed by the value of each unit type.
    static float getCasualtyValue(const Casualties& casualties);

    // By type, then by territory position when both have one. Events that are
    // not ordered against each other keep their order in a stable sort.
    bool operator<(const WorldEvent& other) const;

private:
    Casualties casualties;
    Player* player;
    Territory* territory;
    int type;
};

}  // namespace veltrane::shared::world
