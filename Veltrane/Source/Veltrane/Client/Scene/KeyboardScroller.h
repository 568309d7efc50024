#pragma once

#include "Veltrane/Client/Scene/Scroller.h"

namespace veltrane::client::scene {

// Scrolls while the arrow keys or A, D, W and S are held; opposite keys held
// together cancel. It drives the state while any of them is held.
class KeyboardScroller : public Scroller {
public:
    using Scroller::Scroller;

    void reset() override;
    // Consumes the presses and releases of its keys.
    bool handleInput() override;

private:
    bool down = false;
    bool left = false;
    bool right = false;
    bool up = false;
};

}  // namespace veltrane::client::scene
