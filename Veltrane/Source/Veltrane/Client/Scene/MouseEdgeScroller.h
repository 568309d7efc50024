#pragma once

#include "Veltrane/Client/Scene/Scroller.h"

namespace veltrane::client::scene {

// Scrolls while the pointer rests on the 5 pixels along an edge of the
// window and the window has the mouse focus; at a corner both ways. It never
// consumes the motion, so hovering and picking still see it.
class MouseEdgeScroller : public Scroller {
public:
    // How far from an edge's outermost pixel the pointer still scrolls.
    static constexpr float edgeReach = 4;

    using Scroller::Scroller;

    bool handleInput() override;
};

}  // namespace veltrane::client::scene
