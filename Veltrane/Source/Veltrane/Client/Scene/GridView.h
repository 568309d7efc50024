#pragma once

#include "Nuvra/Scene/Container.h"

namespace veltrane::client::scene {

// The outlines of the territories. So far it draws none.
class GridView : public nuvra::scene::Container {
public:
    GridView();

    // One outline per territory of the current world.
    void build();
};

}  // namespace veltrane::client::scene
