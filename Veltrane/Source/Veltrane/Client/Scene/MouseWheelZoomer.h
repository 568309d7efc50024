#pragma once

#include "Veltrane/Client/Scene/ZoomState.h"

namespace veltrane::client::scene {

// Steps the zoom on the wheel's presses: up (button 4, away from the user)
// in, down (button 5) out. The release that follows each press is left to
// the rest of the interface.
class MouseWheelZoomer {
public:
    // Not owned.
    explicit MouseWheelZoomer(ZoomState* zoomState) : zoomState(zoomState) {}

    // On the current mouse event; true when it stepped the zoom.
    bool handleInput();

private:
    ZoomState* zoomState;
};

}  // namespace veltrane::client::scene
