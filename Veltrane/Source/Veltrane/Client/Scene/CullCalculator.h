#pragma once

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Scene/ViewFrustum.h"

namespace veltrane::client::scene {

// Which territories and grid positions the world scene's camera sees in this
// frame, for the views that draw per territory. So far it knows of none.
class CullCalculator : public nuvra::core::Singleton<CullCalculator> {
public:
    // Not owned: the world scene's.
    void setViewFrustum(nuvra::scene::ViewFrustum* frustum) { viewFrustum = frustum; }
    // After the frustum took the frame's camera.
    void update();

private:
    nuvra::scene::ViewFrustum* viewFrustum = nullptr;
};

}  // namespace veltrane::client::scene
