/*
 * Sets a parallel projection scaled by the zoom, then the view. A box off the centre shifts as it
 * grows: at zoom 2, edges 0 and 10 become 0 and 20.
 */
#include "Nuvra/Scene/OrthographicCamera.h"

#include "Nuvra/Video/Renderer.h"

namespace nuvra::scene {

OrthographicCamera::OrthographicCamera(float left, float right, float bottom, float top, float near,
                                       float far)
    : Camera(left, right, bottom, top, near, far) {}

void OrthographicCamera::apply() {
    core::Singleton<video::Renderer>::getInstance().setOrthographicProjection(
        left * zoom, right * zoom, bottom * zoom, top * zoom, near, far);
    applyView();
}

}  // namespace nuvra::scene
