#pragma once

#include "Nuvra/Core/StateMachine.h"
#include "Veltrane/Shared/World/Actor.h"

namespace veltrane::shared::world {

// A satellite (0), explosion (1) or drop pod (2) that a player places on a
// territory; without a territory it is held in reserve. Always active.
class Operation : public Actor, public nuvra::core::StateMachine {
public:
    Operation(unsigned int id, unsigned int type, Player* owner, Territory* territory);
    ~Operation() override;

    std::string getTypeName() const override;
    bool isActive() const override { return true; }

    unsigned int getType() const { return type; }
    void setType(unsigned int value) { type = value % 3; }

    // No territory is a valid target: the operation goes back to reserve.
    bool canTarget(const Territory* territory) const;

private:
    unsigned int type;
};

}  // namespace veltrane::shared::world
