#pragma once

#include <list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Nuvra/Core/IDObject.h"
#include "Nuvra/Core/Vector.h"
#include "Veltrane/Shared/World/IDOrder.h"

namespace veltrane::shared::world {

class Actor;
class Operation;
class Player;
class Unit;

// One cell of the world grid: terrain, maybe a settlement, the actors inside
// it, its owner and its production. Actors are placed on a 3 x 3 grid of cells
// inside the territory so that they do not overlap.
class Territory : public nuvra::core::IDObject {
public:
    Territory(unsigned int id, const nuvra::core::Vector& gridPosition, unsigned int terrain,
              unsigned int settlement);
    virtual ~Territory();

    const nuvra::core::Vector& getPosition() const { return position; }
    void setPosition(const nuvra::core::Vector& value) { position = value; }
    bool isEdge() const { return edge; }
    void setEdge(bool value) { edge = value; }
    int getVariation() const { return variation; }
    void setVariation(int value) { variation = value; }
    int getCityNameIndex() const { return cityNameIndex; }
    void setCityNameIndex(int value) { cityNameIndex = value; }
    Player* getOwner() const { return owner; }
    const nuvra::core::Vector& getWorldPosition() const { return worldPosition; }
    void setWorldPosition(const nuvra::core::Vector& value) { worldPosition = value; }
    unsigned int getSettlement() const { return settlement; }
    void setSettlement(unsigned int value) { settlement = value % 3; }
    unsigned int getTerrain() const { return terrain; }
    void setTerrain(unsigned int value) { terrain = value % 3; }
    float getProductionRate() const { return productionRate; }
    void setProductionRate(float value) { productionRate = value; }
    std::vector<Territory*>& getNeighbours() { return neighbours; }
    std::list<Unit*>& getUnits() { return units; }
    std::list<Operation*>& getOperations() { return operations; }

    float getSupportStrength() const { return supportStrength; }
    float getAlliedSupportStrength() const { return alliedSupportStrength; }
    std::list<Actor*>& getSupportingActors() { return supportingActors; }
    float getThreatStrength() const { return threatStrength; }
    std::vector<std::vector<unsigned int>>& getEvaluationCounts() { return evaluationCounts; }

    // The value of the player's and his allies' active units ordered here
    // that can arrive this turn.
    void evaluateSupport(const Player* player);
    // The value of the hostile active units that can arrive this turn, seen
    // only where the player looks himself and outside the excluded territories
    // (which may be null), and how well each unit type fares against them.
    void evaluateThreat(const Player* player, const std::set<Territory*, IDOrder>* excluded);
    // Above 1 when the unit's type hits the threatening units harder than its own worth.
    float getEffectiveness(const Unit* unit) const;

    void addNeighbour(Territory* territory);
    // Everything within n steps from neighbour to neighbour, nearest first.
    std::vector<Territory*> getTerritoriesWithin(unsigned int steps) const;
    // The same, stepping onto land only.
    std::vector<Territory*> getLandTerritoriesWithin(unsigned int steps) const;
    bool isWithin(const Territory* other, unsigned int steps) const;
    // A settlement of the player or an ally here or next door keeps bombers flying.
    bool isSupplied(const Player* player) const;
    static float getMovementCost() { return 1.0f; }

    // New actors go to the front; separating first pushes the others away,
    // and those pushed are appended to moved when it is given.
    void addUnit(Unit* unit, bool separate, std::list<Actor*>* moved);
    // Takes every unit of from, keeping their order.
    void addUnits(std::list<Unit*>& from, bool separate, std::list<Actor*>* moved);
    void addOperation(Operation* operation, bool separate, std::list<Actor*>* moved);
    void removeUnit(Unit* unit);
    void removeOperation(Operation* operation);
    void clearUnits() { units.clear(); }
    void clearOperations() { operations.clear(); }

    std::vector<unsigned int> getUnitCounts() const;
    unsigned int getUnitCount(const Player* player) const;
    float getStrength(const Player* player) const;
    std::vector<Player*> getPlayersPresent() const;
    std::vector<unsigned int> getStayingUnitCounts(const Player* player) const;
    std::vector<unsigned int> getLeavingUnitCounts(const Player* player) const;

    static nuvra::core::Vector getRandomOffset();
    // A point in one of the least crowded placement cells.
    nuvra::core::Vector findFreeOffset() const;
    void separateActor(Actor* actor, std::list<Actor*>* moved);

    void updateOwner();
    void addProductionPause(int turns) { productionPause += turns; }
    // By unit type, how many units were completed this turn.
    std::vector<unsigned int> produceUnits();

    // "X" column "Y" row.
    std::string getKey() const;
    // "(column, row)".
    std::string getPositionText() const;
    // The settlement's name and a blank, if it has one, then the position text;
    // a name number the language table lacks is warned about and left out.
    std::string getCityName() const;

private:
    std::vector<Territory*> collectWithin(unsigned int steps, bool landOnly) const;
    std::vector<unsigned int> countUnitsOf(const Player* player, bool staying) const;
    // The territories within two steps and then this one, each with whether
    // it is this territory or a neighbour of it.
    std::vector<std::pair<Territory*, bool>> getEvaluatedTerritories();

    bool edge = false;
    nuvra::core::Vector position;
    int productionPause = 0;
    int variation = 0;
    float supportStrength = 0;
    std::list<Actor*> supportingActors;
    float alliedSupportStrength = 0;
    int cityNameIndex = 0;
    std::vector<Territory*> neighbours;
    std::list<Operation*> operations;
    Player* owner = nullptr;
    nuvra::core::Vector worldPosition;
    std::vector<std::vector<unsigned int>> evaluationCounts;
    std::vector<float> effectiveness;
    float threatStrength = 0;
    float productionRate = 0;
    std::vector<float> productionProgress;
    unsigned int settlement;
    unsigned int terrain;
    std::list<Unit*> units;
};

}  // namespace veltrane::shared::world
