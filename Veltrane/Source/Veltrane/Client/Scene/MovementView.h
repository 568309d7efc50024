#pragma once

#include <list>

#include "Nuvra/Core/Messenger.h"
#include "Nuvra/Scene/Container.h"

namespace veltrane::client::scene {

// The lines from the ordered units to their targets. So far it draws none.
class MovementView : public nuvra::scene::Container, public nuvra::core::Messenger {
public:
    MovementView();

    // The lines of the current world's orders.
    void build();
    // Draws the lines of those units anew.
    void updateLines(const std::list<unsigned int>& ids);
};

}  // namespace veltrane::client::scene
