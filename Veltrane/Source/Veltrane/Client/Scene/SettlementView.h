#pragma once

#include "Nuvra/Scene/Container.h"

namespace veltrane::client::scene {

// The cities standing on their territories. So far it shows none.
class SettlementView : public nuvra::scene::Container {
public:
    SettlementView();

    // One city per settlement of the current world.
    void build();
};

}  // namespace veltrane::client::scene
