#pragma once

#include <string>

#include "Nuvra/Scene/Transformer.h"

namespace nuvra::scene {

class ModelEntity;

// Follows one part of a model entity as its last update posed it, or the
// whole entity for an empty part name. It must not outlive the entity.
class ModelTransformer : public Transformer {
public:
    ModelTransformer(const std::string& part, ModelEntity* model);

    // The entity's matrix for the empty part name; otherwise the part's world
    // matrix, entity x part, or the identity while the pose lacks the part.
    core::Matrix getTransformation() const override;

private:
    std::string part;
    ModelEntity* model;
};

}  // namespace nuvra::scene
