/*
 * Keeps track of which scroller drives the camera and turns held directions and drag movement into
 * one velocity per update. Taking the state from a driving scroller goes through release, so its
 * input does not leak into the next one's.
 */
#include "Veltrane/Client/Scene/ScrollState.h"

#include "Nuvra/Core/StringManager.h"
#include "Veltrane/Client/Scene/Scroller.h"

namespace veltrane::client::scene {

using nuvra::core::Vector;

void ScrollState::setScroller(Scroller* value) {
    // Setting the current scroller again keeps its held directions.
    if (scroller != nullptr && scroller != value) {
        release();
    }
    scroller = value;
}

void ScrollState::release() {
    if (scroller != nullptr) {
        scroller->reset();
    }
    scroller = nullptr;
    displacement = Vector(0, 0, 0);
    velocity = Vector(0, 0, 0);
    down = left = right = up = 0;
}

void ScrollState::setEnabled(bool value) {
    if (!value) {
        release();
    }
    enabled = value;
}

void ScrollState::update(unsigned int elapsedMilliseconds) {
    const float speed =
        nuvra::core::Singleton<nuvra::core::StringManager>::getInstance().getFloat("gScrollSpeed");
    // The speed's units are per frame of 17 ms.
    const float distance = static_cast<float>(elapsedMilliseconds) / 17 * (speed * 30 + 5);
    // At a setting of 0.5, a frame of 34 ms gives 34 / 17 * (0.5 * 30 + 5) = 40 units.
    velocity = Vector((right - left) * distance, (up - down) * distance, 0);
    // The pointer's y grows down the screen, the world's up it.
    velocity += Vector(-displacement.getX(), displacement.getY(), 0);
    // Cleared so that each drag movement shifts the map once.
    displacement = Vector(0, 0, 0);
}

}  // namespace veltrane::client::scene
