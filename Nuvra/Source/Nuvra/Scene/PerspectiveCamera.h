#pragma once

#include "Nuvra/Scene/Camera.h"

namespace nuvra::scene {

// A camera with a perspective projection. Zoom scales the near-plane window
// about its centre (the horizontal edges about 0, the vertical ones about
// their middle), so the field of view narrows as the zoom falls; the near and
// far distances stay.
class PerspectiveCamera : public Camera {
public:
    PerspectiveCamera(float left, float right, float bottom, float top, float near, float far);

    void apply() override;
};

}  // namespace nuvra::scene
