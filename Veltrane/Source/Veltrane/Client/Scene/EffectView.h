#pragma once

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Scene/Container.h"

namespace veltrane::client::scene {

// The one parent of the scene's particle emitters, which their makers add,
// remove and delete; it owns none of them. So far none come.
class EffectView : public nuvra::scene::Container, public nuvra::core::Singleton<EffectView> {
public:
    EffectView();
};

}  // namespace veltrane::client::scene
