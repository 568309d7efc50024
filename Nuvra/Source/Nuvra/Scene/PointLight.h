#pragma once

#include "Nuvra/Scene/Light.h"

namespace nuvra::scene {

// A light at the entity's position, all four components as stored: w 1 is a
// light at that point, w 0 a directional light from that direction.
class PointLight : public Light {
public:
    explicit PointLight(const core::Entity& entity);

    void apply() override;
};

}  // namespace nuvra::scene
