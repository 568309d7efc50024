#pragma once

#include "Nuvra/Scene/Container.h"

namespace veltrane::client::scene {

// The water under the territories in view. So far it draws none.
class WaterView : public nuvra::scene::Container {
public:
    WaterView();

    // Takes the current world's grid.
    void build();
};

}  // namespace veltrane::client::scene
