#pragma once

#include "Nuvra/Core/Messenger.h"

namespace veltrane::client::scene {

// Draws a top-down map of the whole world into a texture of its own, which
// the scene's shaders read. The world scene sizes the map for each world it
// loads and draws it again whenever the textures were made anew. So far the
// maps hold nothing.
class MapBuilder : public nuvra::core::Messenger {
public:
    // Sizes the map for the current world.
    virtual void build();
    // Draws the map when the world has territories.
    void render();
    // How often the map was asked for, for the callers to check until the
    // maps hold something to see.
    unsigned int getRenderCount() const { return renderCount; }

private:
    unsigned int renderCount = 0;
};

}  // namespace veltrane::client::scene
