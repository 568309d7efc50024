#pragma once

#include <memory>

#include "Nuvra/Core/Component.h"
#include "Nuvra/Core/Entity.h"
#include "Nuvra/Core/Messenger.h"
#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Core/Vector.h"
#include "Nuvra/Scene/Camera.h"
#include "Nuvra/Scene/ViewFrustum.h"
#include "Veltrane/Client/Scene/KeyboardScroller.h"
#include "Veltrane/Client/Scene/MouseEdgeScroller.h"
#include "Veltrane/Client/Scene/MousePalmScroller.h"
#include "Veltrane/Client/Scene/ScrollState.h"

namespace veltrane::client::scene {

// Moves the world scene's camera over the map in the horizontal plane: by
// the keys, the window's edges and dragging with the right mouse button, one
// of them at a time, slower as the camera zooms in, and by jumps to a point.
// The focus point, the ground under the screen's centre, never leaves the
// world's bounds. The world screen hands it input and time through a GUI
// delegate. Its frame is measured once, after the world scene placed the
// camera and set its projection: the camera only moves afterwards.
class ScrollManager : public nuvra::core::Component,
                      public nuvra::core::Messenger,
                      public nuvra::core::Singleton<ScrollManager> {
public:
    ScrollManager();
    ~ScrollManager() override;

    // Offered to the right button's drag, the edges, then the keys; the
    // first that consumes the event ends the walk.
    bool handleInput() override;
    // The frame's scrolling, times the camera's zoom, then the bounds.
    void update(unsigned int elapsedMilliseconds) override;
    // Puts the focus point on the world point, kept inside the bounds, and
    // sends "Scrolled".
    void scrollTo(const nuvra::core::Vector& point);
    // Moves the camera so that the focus point lies inside the world: from
    // the first territory's centre to the last one's.
    void clampCamera();
    // Measures where the ground under the screen's centre lies from the point
    // the camera looks at, and turns the focus frame towards the camera.
    void computeFocusOffset();
    // At the origin, its direction from the focus point towards the camera:
    // what faces the camera is turned by it.
    const nuvra::core::Entity& getFocus() const { return focus; }
    // Neither is owned: the world scene's.
    void setCamera(nuvra::scene::Camera* value) { camera = value; }
    void setViewFrustum(nuvra::scene::ViewFrustum* frustum) { viewFrustum = frustum; }
    // Off while the chat's input line is edited: the keys then type.
    void setKeyboardScrollingEnabled(bool enabled) { keyboardScroller->setEnabled(enabled); }
    // Off stops any scrolling at once and ignores all its input until on again.
    void setScrollingEnabled(bool enabled) { scrollState->setEnabled(enabled); }

private:
    nuvra::core::Vector getFocusPoint() const;

    nuvra::scene::Camera* camera = nullptr;
    nuvra::core::Entity focus;
    nuvra::scene::ViewFrustum* viewFrustum = nullptr;
    // From the point where the camera's line of sight meets the plane z = 0
    // to the point of that plane under the screen's centre.
    nuvra::core::Vector focusOffset{0, 0, 0};
    // The scrollers point into the state: made after it, gone before it.
    std::unique_ptr<ScrollState> scrollState;
    std::unique_ptr<KeyboardScroller> keyboardScroller;
    std::unique_ptr<MouseEdgeScroller> mouseEdgeScroller;
    std::unique_ptr<MousePalmScroller> mousePalmScroller;
};

}  // namespace veltrane::client::scene
