#pragma once

#include "Nuvra/Scene/Container.h"

namespace veltrane::client::scene {

// The names of the settlements on their frames. So far it shows none.
class SettlementNameView : public nuvra::scene::Container {
public:
    SettlementNameView();

    // One name per settlement of the current world, in its owner's colour.
    void build();
};

}  // namespace veltrane::client::scene
