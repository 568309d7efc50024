#pragma once

#include "Nuvra/Core/Vector.h"

namespace veltrane::client::gui {

// The one layout of the client's dialogs: the content keeps this far from the
// panel's top-left corner and leaves as much again, plus the button row, at
// the bottom right; the last button's bottom-right corner lies 10 inside the
// panel's.
inline const nuvra::core::Vector DIALOG_CONTENT_POSITION(10, 35);
inline const nuvra::core::Vector DIALOG_CONTENT_MARGIN(20, 75);
inline const nuvra::core::Vector DIALOG_BUTTON_MARGIN(130, 30);

}  // namespace veltrane::client::gui
