#include "Veltrane/Client/Scene/DestructionManager.h"

#include "Veltrane/Client/Scene/ScenePlacement.h"

namespace veltrane::client::scene {

DestructionManager::DestructionManager() : Component(originPlacement()) {
    setUpdateEnabled(true);
    setRenderEnabled(false);
}

DestructionManager::~DestructionManager() { deleteQueued(); }

void DestructionManager::add(nuvra::core::Component* object) { queue.push_back(object); }

void DestructionManager::update(unsigned int) { deleteQueued(); }

void DestructionManager::deleteQueued() {
    // A destructor may hand over further objects: they go in the same walk.
    while (!queue.empty()) {
        nuvra::core::Component* object = queue.front();
        queue.pop_front();
        delete object;
    }
}

}  // namespace veltrane::client::scene
