/*
 * Keeps an operation's type within 0 to 2 and decides which territories it may be placed on.
 */
#include "Veltrane/Shared/World/Operation.h"

#include "Nuvra/Core/LexicalCast.h"
#include "Veltrane/Shared/World/Territory.h"

namespace veltrane::shared::world {

namespace {

const unsigned int DropPod = 2;
const unsigned int Lake = 0;

}  // namespace

// The remainder folds larger types back into range: 5 becomes 2.
Operation::Operation(unsigned int id, unsigned int type, Player* owner, Territory* territory)
    : Actor(id, 1, owner, territory), StateMachine(0), type(type % 3) {}

Operation::~Operation() {}

std::string Operation::getTypeName() const { return "Operation" + nuvra::core::toString(type); }

bool Operation::canTarget(const Territory* territory) const {
    if (territory == nullptr) {
        return true;
    }
    if (territory->isEdge()) {
        return false;
    }
    // A lake refuses only drop pods; the other types may be placed there.
    return territory->getTerrain() != Lake || type != DropPod;
}

}  // namespace veltrane::shared::world
