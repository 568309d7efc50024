#pragma once

#include "Veltrane/Client/Scene/Scroller.h"

namespace veltrane::client::scene {

// Drags the map with the pointer while the right mouse button is held. It
// consumes the button's press and release, never the motion.
class MousePalmScroller : public Scroller {
public:
    using Scroller::Scroller;

    bool handleInput() override;
};

}  // namespace veltrane::client::scene
