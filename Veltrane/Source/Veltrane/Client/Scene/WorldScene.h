#pragma once

#include "Nuvra/Core/Singleton.h"

namespace veltrane::client::scene {

// The 3D scene of a game. So far it has no ground of its own: it is built
// with the terrain, whose maps it will then render.
class WorldScene : public nuvra::core::Singleton<WorldScene> {
public:
    // Renders the ground's maps again, once there is a ground.
    void renderMaps();
    // How often the maps were asked for, for the hot key's callers to check.
    unsigned int getMapRenderCount() const { return mapRenderCount; }

private:
    unsigned int mapRenderCount = 0;
};

}  // namespace veltrane::client::scene
