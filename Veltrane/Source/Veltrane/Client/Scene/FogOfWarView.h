#pragma once

#include "Nuvra/Scene/Component.h"

namespace veltrane::client::scene {

// The fog of war laid over the map from the fog-of-war map. So far it draws
// nothing.
class FogOfWarView : public nuvra::scene::Component {
public:
    FogOfWarView();

    // Takes the current world's grid.
    void build();
};

}  // namespace veltrane::client::scene
