/*
 * Passes wheel input to the zoomer and, on each update, advances the shared zoom state before
 * copying its zoom to the camera, which thus gets the newest value.
 */
#include "Veltrane/Client/Scene/ZoomManager.h"

namespace veltrane::client::scene {

ZoomManager::ZoomManager()
    : zoomState(std::make_unique<ZoomState>()),
      mouseWheelZoomer(std::make_unique<MouseWheelZoomer>(zoomState.get())) {}

ZoomManager::~ZoomManager() = default;

bool ZoomManager::handleInput() { return mouseWheelZoomer->handleInput(); }

void ZoomManager::update(unsigned int elapsedMilliseconds) {
    zoomState->update(elapsedMilliseconds);
    if (camera != nullptr) {
        camera->setZoom(zoomState->getZoom());
    }
}

}  // namespace veltrane::client::scene
