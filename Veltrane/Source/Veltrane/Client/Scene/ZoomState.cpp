/*
 * Moves the zoom in effect towards its target over time, while the steps change only the target
 * and stop at the ends of the range.
 */
#include "Veltrane/Client/Scene/ZoomState.h"

#include <algorithm>

namespace veltrane::client::scene {

void ZoomState::update(unsigned int elapsedMilliseconds) {
    if (current == target) {
        return;
    }
    // Linear in time: 250 milliseconds change the zoom by 250 / 750 * 0.75 = 0.25, one step.
    const float change =
        static_cast<float>(elapsedMilliseconds) / static_cast<float>(duration) * (farthest - closest);
    current = target > current ? std::min(current + change, target) : std::max(current - change, target);
}

void ZoomState::zoomIn() {
    if (target > closest) {
        target = std::max(target - step, closest);
    }
}

void ZoomState::zoomOut() {
    if (target < farthest) {
        target = std::min(target + step, farthest);
    }
}

}  // namespace veltrane::client::scene
