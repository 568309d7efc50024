/*
 * Builds the rectangle once, on construction, as four corners going round the plane x = 0 with the
 * texture coordinates of frame 0's cell; showing another frame shifts those coordinates and leaves
 * the corners alone.
 */
#include "Nuvra/Scene/SimpleSequence.h"

namespace nuvra::scene {

SimpleSequence::SimpleSequence(const core::Entity& entity, const std::string& texture, unsigned int columns,
                               unsigned int rows, unsigned int duration, const core::Vector& size)
    : Sequence(entity, texture, columns, rows, duration), size(size) {
    const float halfWidth = size.getX() / 2;
    const float halfHeight = size.getY() / 2;
    addVertex({0, -halfWidth, halfHeight, 0, 0});
    addVertex({0, halfWidth, halfHeight, getCellWidth(), 0});
    addVertex({0, halfWidth, -halfHeight, getCellWidth(), getCellHeight()});
    addVertex({0, -halfWidth, -halfHeight, 0, getCellHeight()});
}

}  // namespace nuvra::scene
