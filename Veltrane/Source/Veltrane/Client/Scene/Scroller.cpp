/*
 * Decides when a scroller may act: it and the shared state must be on, and no other scroller may
 * be driving.
 */
#include "Veltrane/Client/Scene/Scroller.h"

namespace veltrane::client::scene {

void Scroller::setEnabled(bool value) {
    if (!value && isDriving()) {
        // Setting null goes through release, which also resets this scroller.
        scrollState->setScroller(nullptr);
    }
    enabled = value;
}

bool Scroller::isListening() const {
    return enabled && scrollState->isEnabled() && (scrollState->getScroller() == nullptr || isDriving());
}

}  // namespace veltrane::client::scene
