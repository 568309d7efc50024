/*
 * Draws one mesh so that the pixels it covers can be checked by colour; texturing stays off and
 * the colour white in the renderer afterwards.
 */
#include "Nuvra/Video/Tests/Support/MeshDrawing.h"

#include "Nuvra/Video/Display.h"
#include "Nuvra/Video/Mesh.h"
#include "Nuvra/Video/Renderer.h"

namespace nuvra::video::test {

void drawInWhite(Mesh& mesh) {
    core::Singleton<Display>::getInstance().clear();
    Renderer& renderer = core::Singleton<Renderer>::getInstance();
    renderer.setTexturing(false);
    renderer.setColor(core::Color(1, 1, 1, 1));
    mesh.bind();
    mesh.draw();
    mesh.unbind();
}

}  // namespace nuvra::video::test
