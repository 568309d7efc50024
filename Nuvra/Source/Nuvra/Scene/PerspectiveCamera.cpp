/*
 * Sets a perspective projection whose near window is scaled by the zoom, then the view.
 */
#include "Nuvra/Scene/PerspectiveCamera.h"

#include "Nuvra/Video/Renderer.h"

namespace nuvra::scene {

PerspectiveCamera::PerspectiveCamera(float left, float right, float bottom, float top, float near, float far)
    : Camera(left, right, bottom, top, near, far) {}

void PerspectiveCamera::apply() {
    // Half the height lost goes to each edge: from 1 to 3 at zoom 0.5 it is 0.5, giving 1.5 to 2.5
    // about the same middle, 2.
    const float verticalShrink = (top - bottom) * (1 - zoom) * 0.5f;
    core::Singleton<video::Renderer>::getInstance().setFrustumProjection(
        left * zoom, right * zoom, bottom + verticalShrink, top - verticalShrink, near, far);
    applyView();
}

}  // namespace nuvra::scene
