#pragma once

#include <list>

#include "Nuvra/Core/Component.h"
#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Scene/Component.h"

namespace veltrane::client::scene {

// Deletes what the scene hands it at its next update, so that an object can
// be given up while the scene walks its children. As the world scene's last
// child it runs at the end of each update pass of the active scene: what is
// handed over during that pass goes at its end, what is handed over during
// input or rendering, or while the scene is inactive, at the end of the next
// active pass. It is never drawn.
class DestructionManager : public nuvra::scene::Component, public nuvra::core::Singleton<DestructionManager> {
public:
    DestructionManager();
    // What is still queued goes too, in the order it came.
    ~DestructionManager() override;

    // Owned from now on; never null.
    void add(nuvra::core::Component* object);
    // Deletes everything queued, in the order it came.
    void update(unsigned int elapsedMilliseconds) override;

private:
    void deleteQueued();

    std::list<nuvra::core::Component*> queue;
};

}  // namespace veltrane::client::scene
