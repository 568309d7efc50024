/*
 * Holds the rules of the three unit types: when a unit counts as active, where it may go, what it
 * costs, how far it moves and how strongly it fights. Activity depends on the state alone and
 * entering on the type, while the figures come from static lookups that need no unit and give 0
 * for an unknown type.
 */
#include "Veltrane/Shared/World/Unit.h"

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Random.h"
#include "Veltrane/Shared/World/Territory.h"

namespace veltrane::shared::world {

namespace {

const unsigned int Bomber = 2;
const unsigned int Lake = 0;
const int Mountain = 2;

}  // namespace

Unit::Unit(unsigned int id, unsigned int type, Player* owner, Territory* territory)
    : Actor(id, 0, owner, territory), StateMachine(0), type(type) {
    // Takes a number from the shared generator, so creating a unit shifts the random draws that
    // follow.
    setDirection(static_cast<float>(nuvra::core::getRandomInteger(360)));
}

Unit::~Unit() {}

std::string Unit::getTypeName() const { return "Unit" + nuvra::core::toString(type); }

bool Unit::isActive() const { return getState() == 0 || getState() == 2 || getState() == 4; }

bool Unit::canEnter(const Territory* territory) const {
    if (territory == nullptr || territory->isEdge()) {
        return false;
    }
    // Lakes are open to bombers alone, while the edge is closed to them too.
    return territory->getTerrain() != Lake || type == Bomber;
}

float Unit::getCost(unsigned int type) {
    const float costs[] = {600, 1200, 1800};
    return type < 3 ? costs[type] : 0;
}

unsigned int Unit::getMoveRange(unsigned int type) {
    const unsigned int ranges[] = {1, 1, 2};
    return type < 3 ? ranges[type] : 0;
}

// A target without a case of its own, such as -1, leaves the base value. A trooper on a mountain
// against a bomber gets 1.5 * 1.5 = 2.25.
float Unit::getStrength(int type, int target, int terrain) {
    bool mountain = terrain == Mountain;
    switch (type) {
        case 0: {
            float base = mountain ? 1.5f : 1.0f;
            if (target == 1) {
                return base * 0.75f;
            }
            return target == 2 ? base * 1.5f : base;
        }
        case 1: {
            float base = mountain ? 1.5f : 2.0f;
            if (target == 0) {
                return base * 1.5f;
            }
            return target == 2 ? base * 0.75f : base;
        }
        case 2:
            // A bomber ignores the terrain.
            if (target == 0) {
                return 2.25f;
            }
            return target == 1 ? 4.5f : 3.0f;
        default:
            return 0;
    }
}

}  // namespace veltrane::shared::world
