/*
 * Builds a Surface whose skin and colour are fixed, adding no behaviour.
 */
#include "Nuvra/GUI/Pane.h"

namespace nuvra::gui {

Pane::Pane(const core::Vector& position, const core::Vector& size)
    : Surface(position, size, "tPane", core::Color::White) {}

}  // namespace nuvra::gui
