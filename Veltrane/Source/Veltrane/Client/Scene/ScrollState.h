#pragma once

#include "Nuvra/Core/Vector.h"

namespace veltrane::client::scene {

class Scroller;

// The one state that the keyboard, the window's edges and the right mouse
// button scroll the camera through. At most one scroller drives it at a time;
// giving it back, or taking it from another, zeroes everything. Each update
// makes the frame's displacement of the camera afresh, before the zoom: no
// inertia, and scrolling stops in the first update after its input ends.
class ScrollState {
public:
    Scroller* getScroller() const { return scroller; }
    // Another scroller that drove the state is reset and the state zeroed first.
    void setScroller(Scroller* value);
    // Resets the driving scroller, if any, and zeroes the state.
    void release();
    bool isEnabled() const { return enabled; }
    // Off releases the state; while off every scroller ignores input.
    void setEnabled(bool value);
    // The pointer's movement in pixels, y down, gathered until the next update.
    void addDisplacement(const nuvra::core::Vector& movement) { displacement += movement; }
    nuvra::core::Vector getVelocity() const { return velocity; }
    void setDown(bool value) { down = value ? 1.0f : 0.0f; }
    void setLeft(bool value) { left = value ? 1.0f : 0.0f; }
    void setRight(bool value) { right = value ? 1.0f : 0.0f; }
    void setUp(bool value) { up = value ? 1.0f : 0.0f; }
    // The held directions at the speed "gScrollSpeed" sets (20 world units per
    // 17 ms at 0.5, read anew each time), opposite ones cancelling, and the map
    // following the dragged pointer.
    void update(unsigned int elapsedMilliseconds);

private:
    Scroller* scroller = nullptr;
    bool enabled = true;
    nuvra::core::Vector displacement{0, 0, 0};
    nuvra::core::Vector velocity{0, 0, 0};
    // Towards smaller y, smaller x, larger x and larger y (the top of the screen): 0 or 1.
    float down = 0;
    float left = 0;
    float right = 0;
    float up = 0;
};

}  // namespace veltrane::client::scene
