#include "Nuvra/Scene/Camera.h"

#include <array>
#include <cmath>

#include "Nuvra/Video/Display.h"
#include "Nuvra/Video/Renderer.h"

namespace nuvra::scene {

using core::Singleton;
using core::Vector;

namespace {

// Main thread only, like everything that draws.
Camera* current = nullptr;

using DoubleTriple = std::array<double, 3>;

DoubleTriple crossInDouble(const DoubleTriple& a, const DoubleTriple& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double dotInDouble(const DoubleTriple& a, const DoubleTriple& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

DoubleTriple unitInDouble(const DoubleTriple& a) {
    const double length = std::sqrt(dotInDouble(a, a));
    return {a[0] / length, a[1] / length, a[2] / length};
}

}  // namespace

Camera::Camera(float left, float right, float bottom, float top, float near, float far)
    : core::Entity(Vector(0, 0, 0), Vector(0, 0, -1), Vector(-1, 0, 0), Vector(0, 1, 0), Vector(1, 1, 1)),
      bottom(bottom),
      far(far),
      left(left),
      near(near),
      right(right),
      top(top) {}

Camera::~Camera() {
    if (current == this) {
        current = nullptr;
    }
}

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
    // The view that gluLookAt gives for the point one direction ahead, built
    // from the direction itself in double precision: gluLookAt would take the
    // sight back as the difference of two points near the camera, which far
    // from the origin loses its last digits in single precision and turns the
    // view, and every ray picked through it, by as much as some tenths of a
    // world unit over a thousand.
    const DoubleTriple eye = {getPosition().getX(), getPosition().getY(), getPosition().getZ()};
    const DoubleTriple sight =
        unitInDouble({getDirection().getX(), getDirection().getY(), getDirection().getZ()});
    const DoubleTriple right =
        unitInDouble(crossInDouble(sight, {getUp().getX(), getUp().getY(), getUp().getZ()}));
    const DoubleTriple up = crossInDouble(right, sight);
    core::Matrix view;
    for (unsigned int column = 0; column < 3; ++column) {
        view.set(0, column, static_cast<float>(right[column]));
        view.set(1, column, static_cast<float>(up[column]));
        view.set(2, column, static_cast<float>(-sight[column]));
    }
    view.set(0, 3, static_cast<float>(-dotInDouble(right, eye)));
    view.set(1, 3, static_cast<float>(-dotInDouble(up, eye)));
    view.set(2, 3, static_cast<float>(dotInDouble(sight, eye)));
    Singleton<video::Renderer>::getInstance().loadMatrix(view);
}

}  // namespace nuvra::scene
