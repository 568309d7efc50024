#pragma once

#include "Nuvra/Scene/Container.h"

namespace veltrane::client::scene {

// The streets of the settlements' territories. So far it draws none.
class StreetView : public nuvra::scene::Container {
public:
    StreetView();

    // The streets of the current world's settlements.
    void build();
};

}  // namespace veltrane::client::scene
