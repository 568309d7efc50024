/*
 * Asks the model entity for the matrix at each call and stores none, so a new pose shows
 * immediately.
 */
#include "Nuvra/Scene/ModelTransformer.h"

#include "Nuvra/Scene/ModelEntity.h"

namespace nuvra::scene {

ModelTransformer::ModelTransformer(const std::string& part, ModelEntity* model) : part(part), model(model) {}

core::Matrix ModelTransformer::getTransformation() const {
    return part.empty() ? model->getTransformation() : model->getPartTransformation(part);
}

}  // namespace nuvra::scene
