/*
 * Turns input into camera movement. The scrollers write held directions and drags into one shared
 * state, update makes a displacement of them and adds it to the camera, and clampCamera then pulls
 * the camera back inside the world. The bounds apply to the focus point, which follows from the
 * camera's position and an offset that computeFocusOffset measures, so the camera must be set and
 * that measurement made before clamping and jumping land where they should.
 */
#include "Veltrane/Client/Scene/ScrollManager.h"

#include "Nuvra/Core/Geometry.h"
#include "Nuvra/Video/Display.h"
#include "Veltrane/Client/Scene/IntersectionCalculator.h"
#include "Veltrane/Client/Scene/ScenePlacement.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {

using nuvra::core::Singleton;
using nuvra::core::Vector;

ScrollManager::ScrollManager()
    : focus(originPlacement()),
      scrollState(std::make_unique<ScrollState>()),
      keyboardScroller(std::make_unique<KeyboardScroller>(scrollState.get())),
      mouseEdgeScroller(std::make_unique<MouseEdgeScroller>(scrollState.get())),
      mousePalmScroller(std::make_unique<MousePalmScroller>(scrollState.get())) {}

ScrollManager::~ScrollManager() = default;

bool ScrollManager::handleInput() {
    return mousePalmScroller->handleInput() || mouseEdgeScroller->handleInput() ||
           keyboardScroller->handleInput();
}

void ScrollManager::update(unsigned int elapsedMilliseconds) {
    // Runs even without a camera, so that gathered drag movement is used up and does not build up
    // into a jump once a camera is set.
    scrollState->update(elapsedMilliseconds);
    if (camera == nullptr) {
        return;
    }
    // Zoomed in, the map scrolls proportionally slower.
    camera->setPosition(camera->getPosition() + scrollState->getVelocity() * camera->getZoom());
    clampCamera();
}

void ScrollManager::scrollTo(const Vector& point) {
    if (camera != nullptr) {
        // The inverse of getFocusPoint: the camera position at which the focus point equals the
        // given point.
        camera->setPosition(point + WorldScene::cameraOffset - focusOffset);
        clampCamera();
    }
    // Sent even when there is no camera to move.
    send("Scrolled");
}

// Needs a camera, which it dereferences untested; clampCamera checks for one before calling it.
Vector ScrollManager::getFocusPoint() const {
    return camera->getPosition() - WorldScene::cameraOffset + focusOffset;
}

void ScrollManager::clampCamera() {
    if (camera == nullptr) {
        return;
    }
    const shared::world::World& world = Singleton<shared::world::World>::getInstance();
    const Vector& dimensions = world.getDimensions();
    const Vector lowest = world.getWorldPosition(Vector(0, 0, 0, 1));
    const Vector highest = world.getWorldPosition(Vector(dimensions.getX() - 1, dimensions.getY() - 1, 0, 1));
    const Vector focusPoint = getFocusPoint();
    Vector correction(0, 0, 0);
    // Only x and y are corrected, so the camera keeps its height. With bounds of 0 and 900 on an
    // axis, a focus at -30 is corrected by +30, one at 950 by -50 and one in between by 0.
    for (unsigned int axis = 0; axis < 2; ++axis) {
        if (lowest[axis] - focusPoint[axis] > 0) {
            correction[axis] += lowest[axis] - focusPoint[axis];
        }
        if (highest[axis] - focusPoint[axis] < 0) {
            correction[axis] += highest[axis] - focusPoint[axis];
        }
    }
    camera->setPosition(camera->getPosition() + correction);
}

void ScrollManager::computeFocusOffset() {
    if (camera == nullptr) {
        return;
    }
    IntersectionCalculator& picking = Singleton<IntersectionCalculator>::getInstance();
    picking.setRayFromScreen(Singleton<nuvra::video::Display>::getInstance().getVirtualResolution() / 2);
    const Vector screenCentreGround = picking.getPointAtHeight(0);
    const Vector& position = camera->getPosition();
    const Vector& sight = camera->getDirection();
    const float t = nuvra::core::intersectRayPlane(position, sight, Vector(0, 0, 0), Vector(0, 0, 1));
    // Both ground points shift alike when the camera moves horizontally, so one measurement holds
    // until its height, direction or projection changes.
    focusOffset = screenCentreGround - (position + sight * t);
    // Turned from where the focus point lies at the camera's first place, then set at the origin.
    focus.setPosition(focusOffset);
    focus.lookAt(WorldScene::cameraOffset, Vector(0, 0, 1));
    focus.setPosition(Vector(0, 0, 0));
}

}  // namespace veltrane::client::scene
