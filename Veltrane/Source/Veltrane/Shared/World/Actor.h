#pragma once

#include <string>

#include "Nuvra/Core/IDObject.h"
#include "Nuvra/Core/Vector.h"

namespace veltrane::shared::world {

class Player;
class Territory;

// Whatever a player moves on the map: a unit or an operation. An actor stands
// in a territory at an offset inside it, measured in grid units.
class Actor : public nuvra::core::IDObject {
public:
    Actor(unsigned int id, unsigned int actorType, Player* owner, Territory* territory);
    virtual ~Actor();

    // "Unit" or "Operation" followed by the type number.
    virtual std::string getTypeName() const = 0;
    virtual bool isActive() const = 0;

    unsigned int getActorType() const { return actorType; }
    Player* getOwner() const { return owner; }
    void setOwner(Player* player) { owner = player; }
    Territory* getTerritory() const { return territory; }
    void setTerritory(Territory* value) { territory = value; }
    Territory* getLastTerritory() const { return lastTerritory; }
    void setLastTerritory(Territory* value) { lastTerritory = value; }
    Territory* getTargetTerritory() const { return targetTerritory; }
    void setTargetTerritory(Territory* value) { targetTerritory = value; }
    float getDirection() const { return direction; }
    void setDirection(float degrees) { direction = degrees; }
    double getDirectionRadians() const;

    const nuvra::core::Vector& getOffset() const { return offset; }
    const nuvra::core::Vector& getLastOffset() const { return lastOffset; }
    const nuvra::core::Vector& getTargetOffset() const { return targetOffset; }
    // Each stores the offset kept inside the territory's usable interior.
    void setOffset(const nuvra::core::Vector& value);
    void setLastOffset(const nuvra::core::Vector& value);
    void setTargetOffset(const nuvra::core::Vector& value);

    // Grid position of the territory plus the offset.
    nuvra::core::Vector getPosition() const;
    nuvra::core::Vector getLastPosition() const;

    // Heads from where the actor stands towards its target.
    void updateDirection();
    // Heads along the last move.
    void updateDirectionFromLast();

private:
    static nuvra::core::Vector getPositionIn(const Territory* territory, const nuvra::core::Vector& offset);
    static nuvra::core::Vector clampOffset(const nuvra::core::Vector& value);
    void headFromTo(const Territory* from, const nuvra::core::Vector& fromOffset, const Territory* to,
                    const nuvra::core::Vector& toOffset);

    unsigned int actorType;
    nuvra::core::Vector offset;
    nuvra::core::Vector lastOffset;
    Territory* lastTerritory;
    Player* owner;
    float direction = 0;
    nuvra::core::Vector targetOffset;
    Territory* targetTerritory;
    Territory* territory;
};

}  // namespace veltrane::shared::world
