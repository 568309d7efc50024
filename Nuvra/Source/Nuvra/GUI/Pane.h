#pragma once

#include "Nuvra/GUI/Surface.h"

namespace nuvra::gui {

// The background of panels and buttons: a surface in the skin "tPane", untinted.
class Pane : public Surface {
public:
    Pane(const core::Vector& position, const core::Vector& size);
};

}  // namespace nuvra::gui
