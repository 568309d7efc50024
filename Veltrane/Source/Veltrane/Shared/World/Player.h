#pragma once

#include <set>
#include <string>
#include <vector>

#include "Nuvra/Core/Color.h"
#include "Nuvra/Core/IDObject.h"
#include "Veltrane/Shared/World/IDOrder.h"
#include "Veltrane/Shared/World/Territory.h"

namespace veltrane::shared::world {

class Operation;
class Unit;

// One participant of a game: a human, a computer player or a spectator, with
// his lobby choices, diplomacy, knowledge, holdings and statistics.
class Player : public nuvra::core::IDObject {
public:
    using PlayerSet = std::set<Player*, IDOrder>;
    using TerritorySet = std::set<Territory*, IDOrder>;

    static const nuvra::core::Color SpectatorColor;

    Player(unsigned int id, const std::string& name);
    virtual ~Player();

    // Back to a fresh player's game state; lobby choices and spectatorship stay.
    void reset();

    unsigned int getTeam() const { return team; }
    void setTeam(unsigned int value) { team = value; }
    int getSlot() const { return slot; }
    void setSlot(unsigned int value) { slot = static_cast<int>(value); }
    // Decorated, a computer player's number becomes its language text; a
    // number the table lacks stays as it is, with a warning.
    const std::string& getName(bool decorated) const;
    void setName(const std::string& value) { name = value; }
    unsigned int getEmpire() const { return empire; }
    void setEmpire(unsigned int value);
    unsigned int getHandicap() const { return handicap; }
    void setHandicap(unsigned int value);
    unsigned int getType() const { return type; }
    void setType(unsigned int value) { type = value % 3; }
    bool isAdministrator() const { return type == 0; }
    bool isComputer() const { return type == 1; }
    bool isReady() const { return ready; }
    void setReady(bool value) { ready = value; }

    unsigned int getState() const { return state; }
    bool isDefeated() const { return state == 1; }
    bool isSpectator() const { return state == 2; }
    bool isVictorious() const { return state == 3; }
    // True when the state changed; defeat and victory remember their turn.
    bool setState(unsigned int value, unsigned int turn);
    bool isDefeatTurn(unsigned int turn) const { return defeatTurn == static_cast<int>(turn); }
    bool isVictoryTurn(unsigned int turn) const { return victoryTurn == static_cast<int>(turn); }

    static nuvra::core::Color getEmpireColor(unsigned int empire);
    void updateColor();
    // Unless only the empire colour is asked for, colours may be relative to
    // the local player (own, ally, enemy) when alliance colours are on.
    nuvra::core::Color getColor(bool empireColorOnly) const;
    static void setLocalPlayer(Player* player) { localPlayer = player; }

    void addCeasedFire(Player* player) { ceasedFire.insert(player); }
    void removeCeasedFire(Player* player) { ceasedFire.erase(player); }
    bool hasCeasedFire(const Player* player) const { return ceasedFire.count(player) > 0; }
    PlayerSet& getCeasedFire() { return ceasedFire; }
    void setCeasedFire(const PlayerSet& players) { ceasedFire = players; }
    // Both sides have ceased fire towards each other.
    bool isAlly(const Player* other) const;
    PlayerSet getAllies() const;

    void addSharedRadar(Player* player) { sharedRadar.insert(player); }
    void removeSharedRadar(Player* player) { sharedRadar.erase(player); }
    bool sharesRadar(const Player* player) const { return sharedRadar.count(player) > 0; }
    PlayerSet& getSharedRadar() { return sharedRadar; }
    void setSharedRadar(const PlayerSet& players) { sharedRadar = players; }
    // Both sides share their radar with each other.
    bool isRadarPartner(const Player* other) const;
    PlayerSet getRadarPartners() const;

    float getShare() const { return share; }
    void setShare(float value) { share = value; }
    float getAllianceShare() const { return allianceShare; }
    void updateAllianceShare();
    float getTotalShare() const { return totalShare; }
    void setTotalShare(float value) { totalShare = value; }
    void addTotalShare(float value) { totalShare += value; }

    void addLostUnit(const Unit* unit);
    void addReceivedUnit(const Unit* unit);
    void addUsedOperation(const Operation* operation);
    std::vector<unsigned int>& getLostUnits() { return lostUnits; }
    std::vector<unsigned int>& getReceivedUnits() { return receivedUnits; }
    std::vector<unsigned int>& getUsedOperations() { return usedOperations; }
    void setLostUnits(const std::vector<unsigned int>& counts) { lostUnits = counts; }
    void setReceivedUnits(const std::vector<unsigned int>& counts) { receivedUnits = counts; }
    void setUsedOperations(const std::vector<unsigned int>& counts) { usedOperations = counts; }

    void addOperation(Operation* operation) { operations.push_back(operation); }
    // The last operation takes the place of the removed one.
    void removeOperation(Operation* operation);
    void clearOperations() { operations.clear(); }
    std::vector<Operation*>& getOperations() { return operations; }
    Operation* findOperation(unsigned int type, const Territory* territory) const;
    std::vector<unsigned int> getOperationCounts(const Territory* territory) const;
    const std::vector<float>& getOperationCountdowns() const { return operationCountdowns; }
    void setOperationCountdowns(const std::vector<float>& countdowns) { operationCountdowns = countdowns; }
    // One turn of the countdowns; by type, how many operations became available.
    std::vector<unsigned int> advanceOperationCountdowns();
    // Without presence a player in the game is defeated.
    bool hasPresence() const;

    void addVisibleTerritory(Territory* territory) { visibleTerritories.insert(territory); }
    void addVisibleTerritories(const TerritorySet& territories);
    void clearVisibleTerritories() { visibleTerritories.clear(); }
    TerritorySet& getVisibleTerritories() { return visibleTerritories; }
    // Own sight and the sight of every radar partner.
    TerritorySet getKnownTerritories() const;
    bool isVisible(const Territory* territory) const;

    void addOccupiedTerritory(Territory* territory) { occupiedTerritories.insert(territory); }
    void removeOccupiedTerritory(Territory* territory) { occupiedTerritories.erase(territory); }
    void clearOccupiedTerritories() { occupiedTerritories.clear(); }
    TerritorySet& getOccupiedTerritories() { return occupiedTerritories; }

private:
    static float getOperationPeriod(unsigned int type);
    static void countUnit(std::vector<unsigned int>& counts, const Unit* unit);

    static Player* localPlayer;

    unsigned int team = 0;
    float allianceShare = 0;
    PlayerSet ceasedFire;
    nuvra::core::Color color;
    float share = 0;
    unsigned int empire = 6;
    unsigned int handicap = 0;
    int defeatTurn = -1;
    std::vector<unsigned int> lostUnits;
    std::string name;
    std::vector<Operation*> operations;
    std::vector<float> operationCountdowns;
    bool ready = false;
    std::vector<unsigned int> receivedUnits;
    PlayerSet sharedRadar;
    int slot = -1;
    unsigned int state = 0;
    TerritorySet occupiedTerritories;
    float totalShare = 0;
    unsigned int type = 2;
    std::vector<unsigned int> usedOperations;
    TerritorySet visibleTerritories;
    int victoryTurn = -1;
};

}  // namespace veltrane::shared::world
