#include "Nuvra/Scene/Camera.h"

#include "Nuvra/Video/Display.h"
#include "Nuvra/Video/Renderer.h"

namespace nuvra::scene {

using core::Singleton;
using core::Vector;

namespace {

// Main thread only, like everything that draws.
Camera* current = nullptr;

}  // namespace

Camera::Camera(float left, float right, float bottom, float top, float near, float far)
    : core::Entity(Vector(0, 0, 0), Vector(0, 0, -1), Vector(-1, 0, 0), Vector(0, 1, 0), Vector(1, 1, 1)),
      bottom(bottom),
      far(far),
      left(left),
      near(near),
      right(right),
      top(top) {}

Camera* Camera::setCurrent(Camera* camera) {
    Camera* previous = current;
    current = camera;
    if (camera != nullptr) {
        camera->apply();
    } else {
        Singleton<video::Display>::getInstance().setScreenProjection();
    }
    return previous;
}

Camera* Camera::getCurrent() { return current; }

void Camera::setFrustum(float left, float right, float bottom, float top, float near, float far) {
    this->left = left;
    this->right = right;
    this->bottom = bottom;
    this->top = top;
    this->near = near;
    this->far = far;
}

void Camera::setZoom(float zoom) { this->zoom = zoom; }

void Camera::applyView() const {
    Singleton<video::Renderer>::getInstance().lookAt(getPosition(), getPosition() + getDirection(), getUp());
}

}  // namespace nuvra::scene
