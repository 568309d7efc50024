/*
 * Only forwards to Surface, with the texture and tint fixed.
 */
#include "Nuvra/GUI/Field.h"

namespace nuvra::gui {

Field::Field(const core::Vector& position, const core::Vector& size)
    : Surface(position, size, "tField", core::Color::White) {}

}  // namespace nuvra::gui
