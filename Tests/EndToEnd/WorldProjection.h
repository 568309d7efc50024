#pragma once

#include "Nuvra/Core/Matrix.h"
#include "Nuvra/Core/Vector.h"

namespace veltrane::test {

// Where the client's world screen shows a world point in its window, worked
// out from the game's rules for its camera alone: a window of area 1.5 at
// distance 1, wholly above the line of sight, near 1 and far 2000, the
// camera 1000 units from the point it looks at along (0, -0.25, 1), and
// moved so that the ground under the window's centre is the given point
// (the world's centre once the world screen has scrolled there).
class WorldProjection {
public:
    // windowSize: width and height in pixels; centreGround on the plane z = 0.
    WorldProjection(const nuvra::core::Vector& windowSize, const nuvra::core::Vector& centreGround);

    // The window pixel (x right, y down from the top-left corner); z is the depth, 0 near to 1 far.
    nuvra::core::Vector project(const nuvra::core::Vector& world) const;
    const nuvra::core::Vector& getCameraPosition() const { return cameraPosition; }

private:
    nuvra::core::Vector windowSize;
    nuvra::core::Vector cameraPosition;
    nuvra::core::Matrix viewProjection;
};

}  // namespace veltrane::test
