#pragma once

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Scene/Component.h"

namespace veltrane::client::scene {

// The shadows that settlements, actors and plants cast on the ground, drawn
// first in every frame of the world scene. So far it draws none.
class ShadowMap : public nuvra::scene::Component, public nuvra::core::Singleton<ShadowMap> {
public:
    ShadowMap();
};

}  // namespace veltrane::client::scene
