#include "Veltrane/Client/Scene/DestructionManager.h"

#include "Veltrane/Client/Scene/ScenePlacement.h"

namespace veltrane::client::scene {

DestructionManager::DestructionManager() : Component(originPlacement()) {
    setUpdateEnabled(true);
    setRenderEnabled(false);
}

}  // namespace veltrane::client::scene
