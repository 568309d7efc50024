#pragma once

#include "Nuvra/Core/Component.h"
#include "Nuvra/Core/Messenger.h"
#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Scene/Camera.h"
#include "Nuvra/Scene/ViewFrustum.h"

namespace veltrane::client::scene {

// Moves the world scene's camera over the map by the keys, the screen's
// edges and the right mouse button, keeping it over the world. So far the
// camera stays where the world scene put it.
class ScrollManager : public nuvra::core::Component,
                      public nuvra::core::Messenger,
                      public nuvra::core::Singleton<ScrollManager> {
public:
    // Neither is owned: the world scene's.
    void setCamera(nuvra::scene::Camera* value) { camera = value; }
    void setViewFrustum(nuvra::scene::ViewFrustum* frustum) { viewFrustum = frustum; }
    // Measures where the ground under the screen's centre lies from the point
    // the camera looks at, once the camera and its projection are set.
    void computeFocusOffset();

private:
    nuvra::scene::Camera* camera = nullptr;
    nuvra::scene::ViewFrustum* viewFrustum = nullptr;
};

}  // namespace veltrane::client::scene
