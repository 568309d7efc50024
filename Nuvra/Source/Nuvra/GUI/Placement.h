#pragma once

#include "Nuvra/Core/Vector.h"

namespace nuvra::gui {

// Where a box of the size placed at the position ends up when it is moved
// left and up just enough to end inside the area's right and bottom edges.
// It is never moved right or down, so a box larger than the area ends beyond
// the area's left or top edge.
core::Vector keepInsideBottomRight(const core::Vector& position, const core::Vector& size,
                                   const core::Vector& area);

}  // namespace nuvra::gui
