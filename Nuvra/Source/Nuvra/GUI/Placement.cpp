/*
 * Takes from each coordinate only its overhang past the far edge: x 90, width 30 and area 100 give
 * 90 - 20 = 70.
 */
#include "Nuvra/GUI/Placement.h"

#include <algorithm>

namespace nuvra::gui {

using core::Vector;

Vector keepInsideBottomRight(const Vector& position, const Vector& size, const Vector& area) {
    Vector placed = position;
    placed.setX(position.getX() - std::max(0.0f, position.getX() + size.getX() - area.getX()));
    placed.setY(position.getY() - std::max(0.0f, position.getY() + size.getY() - area.getY()));
    return placed;
}

}  // namespace nuvra::gui
