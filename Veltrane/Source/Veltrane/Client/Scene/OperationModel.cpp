/*
 * Ties a model to its operation by identifier alone: the operation is looked up in the world on
 * each call, and where none is found the weight is 0 and the offset has no height. Height and
 * weight come from small tables indexed by the operation's type.
 */
#include "Veltrane/Client/Scene/OperationModel.h"

#include "Veltrane/Shared/World/Operation.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {

using nuvra::core::Vector;

const std::array<Vector, 3> OperationModel::offsets = {Vector(0, 0, 12), Vector(0, 0, 14), Vector(0, 0, 15)};
const std::array<float, 3> OperationModel::normalWeights = {0.25f, 0.25f, 0.5f};

OperationModel::OperationModel(unsigned int id) : ActorModel(id) { showActor(); }

shared::world::Operation* OperationModel::getOperation() const {
    return nuvra::core::Singleton<shared::world::World>::getInstance().getOperation(getID());
}

shared::world::Actor* OperationModel::getActor() const { return getOperation(); }

// The base class synchronises first, then the position is updated.
void OperationModel::synchronize() {
    ActorModel::synchronize();
    updatePosition();
}

// Static, so that a caller with only a type at hand, such as the movement manager, gets the same
// height as the model: type 1 stands 14 up.
Vector OperationModel::offsetOf(unsigned int type) { return byType(offsets, type, Vector(0, 0, 0, 1)); }

float OperationModel::getNormalWeight() const {
    const shared::world::Operation* operation = getOperation();
    return operation != nullptr ? byType(normalWeights, operation->getType(), 0.0f) : 0;
}

Vector OperationModel::getOffset() const {
    const shared::world::Operation* operation = getOperation();
    return operation != nullptr ? offsetOf(operation->getType()) : Vector(0, 0, 0, 1);
}

}  // namespace veltrane::client::scene
