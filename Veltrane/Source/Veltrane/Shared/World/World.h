#pragma once

#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Core/Vector.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/WorldEvent.h"

namespace veltrane::shared::world {

class BattleResolver;
class ComputerPlayer;
class Operation;
class PathFinder;
class ProductionManager;
class Serializer;
class Territory;
class TipConditions;
class Unit;
class WorldGenerator;

// The state of one game: rule settings, lobby slots, players, the territory
// grid, units, operations, the events of the last turn and the turn counter.
// The server's world decides; the client's is a mirror filled from packets.
// The World alone creates and deletes players, territories and actors, and
// detaches each from its territory and owner before deleting it.
class World : public nuvra::core::Singleton<World> {
public:
    enum SLOT : unsigned int { OPEN = 0, COMPUTER = 1, SPECTATOR = 2, CLOSED = 3 };

    using PlayerSet = Player::PlayerSet;
    using TerritorySet = Player::TerritorySet;

    World();
    virtual ~World();

    // Settings. With resolved, the value the current world was made with.
    unsigned int getCivilization() const { return civilization; }
    unsigned int getClimate(bool resolved) const { return resolved ? resolvedClimate : climate; }
    const std::string& getClimateName() const;
    bool getDynamicAlliances() const { return dynamicAlliances; }
    unsigned int getInvasionForce() const { return invasionForce; }
    unsigned int getLakeDensity(bool resolved) const { return resolved ? resolvedLakeDensity : lakeDensity; }
    unsigned int getMaxTurns() const { return maxTurns; }
    unsigned int getMountainDensity(bool resolved) const {
        return resolved ? resolvedMountainDensity : mountainDensity;
    }
    bool getPublicSpectatorChat() const { return publicSpectatorChat; }
    unsigned int getRuleSet() const { return ruleSet; }
    unsigned int getSize(bool resolved) const { return resolved ? resolvedSize : size; }
    unsigned int getTurnTimeLimit() const { return turnTimeLimit; }
    unsigned int getSeed() const { return seed; }
    unsigned int getTurn() const { return turn; }
    unsigned int getSettlementPoints() const { return settlementPoints; }
    // 0 means no limit.
    unsigned int getMaxTurnCount() const;
    // In milliseconds; 0 means no limit.
    unsigned int getTurnDuration() const;

    // The setters reduce out-of-range values instead of rejecting them.
    void setCivilization(unsigned int value) { civilization = value % 3; }
    void setClimate(unsigned int value) { climate = value & 3; }
    void setDynamicAlliances(bool value) { dynamicAlliances = value; }
    void setInvasionForce(unsigned int value) { invasionForce = value % 3; }
    void setLakeDensity(unsigned int value) { lakeDensity = value & 3; }
    void setMaxTurns(unsigned int value) { maxTurns = value % 6; }
    void setMountainDensity(unsigned int value) { mountainDensity = value & 3; }
    void setPublicSpectatorChat(bool value) { publicSpectatorChat = value; }
    void setRuleSet(unsigned int value) { ruleSet = value & 3; }
    void setSize(unsigned int value) { size = value % 6; }
    void setTurnTimeLimit(unsigned int value) { turnTimeLimit = value; }
    void setSeed(unsigned int value) { seed = value; }
    void setTurn(unsigned int value) { turn = value; }
    void setSettlementPoints(unsigned int value) { settlementPoints = value; }

    // Overwrites the fields of the current preset; the custom rule set keeps all.
    void applyRuleSet();
    // Draws the random settings from the seed and sizes the grid.
    void resolveSettings();
    // The size of a grid received whole: "by player count" resolves from the
    // players a program is told of, and after a departure those are fewer
    // than the world was made with.
    void setResolvedSize(unsigned int value);
    void updateDimensions();
    // Columns, and as many rows, of the grid of a resolved size.
    static unsigned int getGridSide(unsigned int resolvedSize);
    void loadSettings();
    void saveSettings();

    // Slots.
    unsigned int getSlot(unsigned int slot) const;
    void setSlot(unsigned int slot, unsigned int type);
    std::vector<unsigned int>& getSlots() { return slotTypes; }
    // Slots that hold players of a game: open and computer ones.
    unsigned int getPlayerSlotCount() const;
    // Slots that admit anybody: all but the closed ones.
    unsigned int getOpenSlotCount() const;
    bool isSlotFree(unsigned int slot) const;
    int getFirstFreeSlot() const;
    int getPlayerIDBySlot(unsigned int slot) const;

    // Players.
    std::vector<Player*>& getPlayers() { return players; }
    Player* getPlayer(unsigned int id) const;
    int getLocalPlayerID() const { return localPlayerID; }
    void setLocalPlayerID(int id);
    Player* getLocalPlayer() const;
    int getPlayerIndex(const Player* player) const;
    int getPlayerSlot(unsigned int id) const;
    // By decorated name.
    int getPlayerIDByName(const std::string& name) const;
    Player* getPlayerByName(const std::string& name) const;
    std::vector<std::string> getPlayerNames(bool decorated) const;
    int getFirstFreePlayerID() const;
    int getLastFreePlayerID() const;
    unsigned int getPlayerCount() const;
    // Players that are no spectators.
    unsigned int getActivePlayerCount() const;
    // Players that are neither spectators nor computer players.
    unsigned int getHumanPlayerCount() const;
    unsigned int getNonComputerPlayerCount() const;
    unsigned int getSpectatorCount() const;
    bool hasAdministrator() const;
    // The random empire is always available.
    bool isEmpireAvailable(unsigned int empire) const;
    bool hasVictor() const;
    bool areAllPlayersDefeated() const;
    bool isGameOver() const;
    bool areAllHumanPlayersDefeated() const;
    bool haveOnlyComputersWon() const;
    // Every later player of the list is an ally of the first.
    bool areAllAllied(const std::vector<Player*>& list) const;
    // Tells the players who the local player is, for their colours.
    void updateLocalPlayer();

    // Players, slots and identifiers.
    // A name that a present player has returns that player; null when the id
    // is taken or no slot is free (slot -1 takes the first free one).
    Player* createPlayer(unsigned int id, const std::string& name, int slot);
    void createComputerPlayers();
    std::string createComputerName() const;
    void replacePlayer(unsigned int fromPlayerID, unsigned int toPlayerID);
    void removePlayer(unsigned int id);
    void removeActorsOf(Player* player);
    void removeActorsOf(unsigned int id);
    // Unit ids freed here may be given out again at once.
    void removeUnitsOf(Player* player);
    void removeOperationsOf(Player* player);
    void removeOperationsOf(unsigned int id);
    void removeEventsOf(Player* player);
    void removeEventsOf(unsigned int id);
    void removeFromCeasedFire(Player* player);
    void removeFromSharedRadar(Player* player);
    void resetPlayers();
    void applySpectatorSlots();
    void allyComputerPlayersWith(unsigned int id);
    void allyComputerPlayers();
    void setPlayerStates(unsigned int state);
    // The caller adds a new unit to its territory and a new operation to its owner.
    Unit* createUnit(unsigned int type, Player* owner, Territory* territory);
    Operation* createOperation(unsigned int type, Player* owner, Territory* territory);
    // The id is held back until the next turn starts.
    void removeOperation(unsigned int id);
    void removeOperation(Operation* operation);

    // Readiness and destruction within a turn.
    void setAllReady(bool ready);
    // The union of what every player sees himself.
    TerritorySet getAllVisibleTerritories() const;
    // The unit stays in the world in its destroyed state until the next turn.
    void destroyUnit(Unit* unit);
    void destroyUnit(unsigned int id);

    // Turns (server only) and readiness.
    void processTurn();
    // Empties what belongs to the last turn and deletes the units destroyed
    // in it; their ids are held back for this turn.
    void beginTurn();
    // A Ready message: in the lobby a player's flag flips, in a game it can
    // only be set. With no human left playing, anybody's makes all ready.
    void toggleReady(unsigned int id);
    // Computer players are ready once every human player is.
    void readyComputerPlayers();
    // The player is defeated at once; while the game goes on his actors go.
    void surrenderPlayer(unsigned int id);
    // A victory or defeat is told once per player.
    void addEvent(const WorldEvent& event);

    // Territories, actors and events.
    std::vector<Territory*>& getTerritories() { return territories; }
    std::vector<Unit*>& getUnits() { return units; }
    std::vector<Operation*>& getOperations() { return operations; }
    std::list<WorldEvent>& getEvents() { return events; }
    const nuvra::core::Vector& getDimensions() const { return dimensions; }
    Territory* getTerritory(int id) const;
    Unit* getUnit(unsigned int id) const;
    Operation* getOperation(unsigned int id) const;
    int getTerritoryIndex(const Territory* territory) const;
    int getUnitIndex(const Unit* unit) const;
    int getOperationIndex(const Operation* operation) const;
    nuvra::core::Vector getTerritoryPosition(int id) const;
    bool hasTerritories() const { return !territories.empty(); }
    // Grid units to world units; odd rows are shifted by half a cell.
    nuvra::core::Vector getWorldPosition(const nuvra::core::Vector& gridPosition) const;
    nuvra::core::Vector getWorldSize() const;
    int getTerritoryIndexAt(const nuvra::core::Vector& gridPosition) const;
    Territory* getTerritoryAt(const nuvra::core::Vector& gridPosition) const;

    // A new world from the lobby's settings and a freshly drawn seed, on the server.
    void createNewWorld(bool keepPlayers);
    // The first turn's world of that seed from the lobby's settings: the
    // settings resolved, spectators, empires and team alliances settled, the
    // grid laid and generated. Every draw comes from the seed.
    void createWorldFromSeed(unsigned int worldSeed);
    // One plain territory per cell, row by row, each placed.
    void createGrid();
    // Sets the world position and marks a border cell as edge.
    void placeTerritory(Territory* territory);
    // Links every inner territory with its inner neighbours, both ways.
    void linkNeighbours();
    // The six neighbour cells, outside the grid or not, in a fixed order that
    // depends on the row's parity (odd rows are shifted by half a cell).
    static std::vector<nuvra::core::Vector> getNeighbourPositions(const nuvra::core::Vector& gridPosition);
    // The empires 0-5 that no present non-spectator holds, ascending.
    std::vector<unsigned int> getFreeEmpires() const;
    void assignRandomEmpires();
    // Teammates cease fire and share radar with each other; team 0 is no team.
    void createTeamAlliances();
    // Drop pods and satellites in reserve for every non-spectator.
    void createStartingOperations();
    // Every playing computer player gives his orders, in id order.
    void runComputerPlayers();
    Serializer& getSerializer() { return *serializer; }
    PathFinder& getPathFinder() { return *pathFinder; }
    TipConditions& getTipConditions() { return *tipConditions; }
    void clearEvents() { events.clear(); }

    static int getGridDistance(const nuvra::core::Vector& from, const nuvra::core::Vector& to);
    static int getGridDistance(const Territory* from, const Territory* to);
    static float getDistance(const nuvra::core::Vector& from, const nuvra::core::Vector& to);
    // "2 Satellites, 1 Drop Pod" and the like, by type 0, 1, 2.
    std::string getOperationsText(unsigned int satellites, unsigned int explosions,
                                  unsigned int dropPods) const;
    std::string getUnitsText(unsigned int troopers, unsigned int tanks, unsigned int bombers) const;

    // Back to a world without territories. With keepPlayers the players stay
    // for a new game and the turn becomes 0; otherwise they are deleted.
    void clear(bool keepPlayers);
    void clearOperations();
    void clearUnits();
    void clearTerritories();

private:
    bool isSeatedIn(const Player* player, unsigned int slotType) const;

    std::unique_ptr<ComputerPlayer> computerPlayer;
    std::unique_ptr<BattleResolver> battleResolver;
    unsigned int civilization = 1;
    unsigned int settlementPoints = 0;
    unsigned int climate = 1;
    int localPlayerID = -1;
    // Freed ids that are not given out again before the next turn starts.
    std::set<unsigned int> retiredOperationIDs;
    std::set<unsigned int> retiredUnitIDs;
    nuvra::core::Vector dimensions;
    bool dynamicAlliances = true;
    std::list<WorldEvent> events;
    unsigned int invasionForce = 1;
    unsigned int lakeDensity = 1;
    std::unique_ptr<WorldGenerator> worldGenerator;
    unsigned int maxTurns = 5;
    unsigned int mountainDensity = 1;
    std::vector<Operation*> operations;
    std::unique_ptr<PathFinder> pathFinder;
    std::vector<Player*> players;
    std::unique_ptr<ProductionManager> productionManager;
    bool publicSpectatorChat = false;
    unsigned int resolvedClimate = 1;
    unsigned int resolvedLakeDensity = 1;
    unsigned int resolvedMountainDensity = 1;
    unsigned int resolvedSize = 1;
    unsigned int ruleSet = 3;
    unsigned int seed = 0;
    std::unique_ptr<Serializer> serializer;
    std::unique_ptr<TipConditions> tipConditions;
    unsigned int size = 1;
    std::vector<unsigned int> slotTypes;
    std::vector<Territory*> territories;
    unsigned int turn = 0;
    unsigned int turnTimeLimit = 5;
    std::vector<Unit*> units;
};

}  // namespace veltrane::shared::world
