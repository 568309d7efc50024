#pragma once

#include "Nuvra/Core/Component.h"
#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Scene/Camera.h"

namespace veltrane::client::scene {

// Steps the world scene's camera's zoom by the mouse wheel. So far the zoom
// stays at 1.
class ZoomManager : public nuvra::core::Component, public nuvra::core::Singleton<ZoomManager> {
public:
    // Not owned: the world scene's.
    void setCamera(nuvra::scene::Camera* value) { camera = value; }

private:
    nuvra::scene::Camera* camera = nullptr;
};

}  // namespace veltrane::client::scene
