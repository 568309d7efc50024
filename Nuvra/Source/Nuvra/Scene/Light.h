#pragma once

#include "Nuvra/Core/Color.h"
#include "Nuvra/Core/Entity.h"

namespace nuvra::scene {

// One light of the fixed-function pipeline, placed by its entity. It is not a
// scene component: the scene that owns it moves it and applies it once a
// frame, after its camera, since the pipeline takes light positions through
// the model-view matrix in force at that moment.
class Light : public core::Entity {
public:
    // White, the pipeline's first light.
    explicit Light(const core::Entity& entity);

    virtual void apply() = 0;

protected:
    // Diffuse.
    core::Color color = core::Color(1, 1, 1, 1);
    // Of GL_LIGHT0 onwards.
    unsigned int index = 0;
};

}  // namespace nuvra::scene
