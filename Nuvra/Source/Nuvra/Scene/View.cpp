/*
 * Draws a container's children between two hooks that the derived view supplies.
 */
#include "Nuvra/Scene/View.h"

namespace nuvra::scene {

View::View(const core::Entity& entity) : Container(entity) {}

void View::render() {
    preRender();
    Container::render();
    postRender();
}

}  // namespace nuvra::scene
