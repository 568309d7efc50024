#pragma once

#include <memory>

#include "Nuvra/Core/Component.h"
#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Scene/Camera.h"
#include "Veltrane/Client/Scene/MouseWheelZoomer.h"
#include "Veltrane/Client/Scene/ZoomState.h"

namespace veltrane::client::scene {

// Steps the world scene's camera's zoom by the mouse wheel and eases it to
// each new step. The world screen hands it input and time through a GUI
// delegate; the minimap steps the same state. The zoom is not reset between
// games.
class ZoomManager : public nuvra::core::Component, public nuvra::core::Singleton<ZoomManager> {
public:
    ZoomManager();
    ~ZoomManager() override;

    // The wheel's presses.
    bool handleInput() override;
    // The state follows its target; a camera, once set, takes the zoom in effect.
    void update(unsigned int elapsedMilliseconds) override;
    ZoomState& getZoomState() { return *zoomState; }
    // Not owned: the world scene's.
    void setCamera(nuvra::scene::Camera* value) { camera = value; }

private:
    nuvra::scene::Camera* camera = nullptr;
    // The zoomer points into the state: made after it, gone before it.
    std::unique_ptr<ZoomState> zoomState;
    std::unique_ptr<MouseWheelZoomer> mouseWheelZoomer;
};

}  // namespace veltrane::client::scene
