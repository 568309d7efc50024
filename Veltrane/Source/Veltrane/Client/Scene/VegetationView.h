#pragma once

#include "Nuvra/Scene/Component.h"

namespace veltrane::client::scene {

// The plants and trees of the territories. So far it draws none.
class VegetationView : public nuvra::scene::Component {
public:
    VegetationView();

    // One set of plants and trees per territory of the current world.
    void build();
};

}  // namespace veltrane::client::scene
