#pragma once

#include <array>

#include "Nuvra/Core/Vector.h"
#include "Veltrane/Client/Scene/ActorModel.h"

namespace veltrane::shared::world {
class Operation;
}

namespace veltrane::client::scene {

// The model of an operation: it stands still at the operation's place and
// jumps to its new place at every synchronisation; it has no turn to replay.
class OperationModel : public ActorModel {
public:
    // By operation type: satellite, explosion, drop pod.
    static const std::array<nuvra::core::Vector, 3> offsets;
    static const std::array<float, 3> normalWeights;
    // The type's offset, (0, 0, 0, 1) for a type the tables lack.
    static nuvra::core::Vector offsetOf(unsigned int type);

    // With the operation's model and material when the World has the operation.
    explicit OperationModel(unsigned int id);

    shared::world::Operation* getOperation() const;
    shared::world::Actor* getActor() const override;
    // The owner's colour and, at once, the operation's place and heading.
    void synchronize() override;
    float getNormalWeight() const override;
    nuvra::core::Vector getOffset() const override;
};

}  // namespace veltrane::client::scene
