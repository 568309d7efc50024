/*
 * Switches on the two renderer states its children need and switches them off in reverse order.
 * The earlier states are not saved: both end up off, whatever they were.
 */
#include "Nuvra/Scene/OpaqueView.h"

#include "Nuvra/Video/Renderer.h"

namespace nuvra::scene {

using core::Singleton;
using video::Renderer;

OpaqueView::OpaqueView(const core::Entity& entity) : View(entity) {}

void OpaqueView::postRender() {
    Renderer& renderer = Singleton<Renderer>::getInstance();
    renderer.setMultisampling(false);
    renderer.setDepthTest(false);
}

void OpaqueView::preRender() {
    Renderer& renderer = Singleton<Renderer>::getInstance();
    renderer.setDepthTest(true);
    renderer.setMultisampling(true);
}

}  // namespace nuvra::scene
