#pragma once

#include "Nuvra/Scene/Camera.h"

namespace nuvra::scene {

// A camera with a parallel projection of the box it was given. Zoom scales
// the four edges about the origin of its view space: 2 shows twice the
// extent in each direction. The near and far distances stay.
class OrthographicCamera : public Camera {
public:
    OrthographicCamera(float left, float right, float bottom, float top, float near, float far);

    void apply() override;
};

}  // namespace nuvra::scene
