/*
 * Tests a view's children against the depth already drawn without letting them write their own.
 */
#include "Nuvra/Scene/TransparentView.h"

#include "Nuvra/Video/Renderer.h"

namespace nuvra::scene {

using core::Singleton;
using video::Renderer;

TransparentView::TransparentView(const core::Entity& entity) : View(entity) {}

void TransparentView::postRender() {
    Renderer& renderer = Singleton<Renderer>::getInstance();
    // Writes must come back on, because glClear skips the depth buffer while they are masked.
    renderer.setDepthMask(true);
    renderer.setDepthTest(false);
}

void TransparentView::preRender() {
    Renderer& renderer = Singleton<Renderer>::getInstance();
    renderer.setDepthTest(true);
    renderer.setDepthMask(false);
}

}  // namespace nuvra::scene
