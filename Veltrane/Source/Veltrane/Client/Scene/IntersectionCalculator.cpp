#include "Veltrane/Client/Scene/IntersectionCalculator.h"

#include "Nuvra/Input/Mouse.h"

namespace veltrane::client::scene {

using nuvra::core::Vector;

void IntersectionCalculator::setRayFromScreen(const Vector& screen) {
    if (viewFrustum == nullptr) {
        return;
    }
    origin = viewFrustum->unproject(Vector(screen.getX(), screen.getY(), 0, 1));
    direction = viewFrustum->unproject(Vector(screen.getX(), screen.getY(), 1, 1)) - origin;
}

void IntersectionCalculator::setRayFromMouse() {
    setRayFromScreen(nuvra::core::Singleton<nuvra::input::Mouse>::getInstance().getPosition());
}

Vector IntersectionCalculator::getPointAtHeight(float z) const {
    if (direction.getZ() == 0) {
        return origin;
    }
    return getPoint((z - origin.getZ()) / direction.getZ());
}

}  // namespace veltrane::client::scene
