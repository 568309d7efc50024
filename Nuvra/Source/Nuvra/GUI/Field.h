#pragma once

#include "Nuvra/GUI/Surface.h"

namespace nuvra::gui {

// The background of input fields, title bars, scroll-bar tracks and text
// areas: a surface in the skin "tField", untinted.
class Field : public Surface {
public:
    Field(const core::Vector& position, const core::Vector& size);
};

}  // namespace nuvra::gui
