#pragma once

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Scene/Component.h"

namespace veltrane::client::scene {

// Deletes what the scene hands it after the update pass that handed it over.
// So far nothing is handed over.
class DestructionManager : public nuvra::scene::Component, public nuvra::core::Singleton<DestructionManager> {
public:
    DestructionManager();
};

}  // namespace veltrane::client::scene
