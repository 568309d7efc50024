#pragma once

#include "Nuvra/Core/StateMachine.h"
#include "Veltrane/Shared/World/Actor.h"

namespace veltrane::shared::world {

// A trooper (0), tank (1) or bomber (2). States: 0 new, 2 moved, 4 stayed, and
// their destroyed forms 1, 3 and 5; destroyed units stay until the next turn.
class Unit : public Actor, public nuvra::core::StateMachine {
public:
    Unit(unsigned int id, unsigned int type, Player* owner, Territory* territory);
    ~Unit() override;

    std::string getTypeName() const override;
    bool isActive() const override;

    unsigned int getType() const { return type; }
    // Stored as given: unit types are not reduced.
    void setType(unsigned int value) { type = value; }

    bool canEnter(const Territory* territory) const;

    // Production cost and move range of the three types; 0 for any other.
    static float getCost(unsigned int type);
    static unsigned int getMoveRange(unsigned int type);
    // Combat value of a unit against a target type on a terrain (-1: none
    // given); with neither it is the unit's value everywhere else.
    static float getStrength(int type, int target, int terrain);

private:
    unsigned int type;
};

}  // namespace veltrane::shared::world
