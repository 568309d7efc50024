#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "Nuvra/Core/Vector.h"

namespace veltrane::client::scene {

// One cell of a kind per sample of the ground's height field, row by row, for
// the views and the maps that place things by the terrain's shape. Every
// reader addresses cells by sample position; positions outside the grid read
// the nearest border cell.
template <typename Cell>
class Topography {
public:
    virtual ~Topography() = default;

    // Every cell anew from the ground's current height field.
    virtual void build() = 0;

    // Clamped into the grid: x to [0, width - 1], y to [0, height - 1].
    const Cell& getCell(const nuvra::core::Vector& position) const { return cells[indexOf(position)]; }
    Cell& getCell(const nuvra::core::Vector& position) { return cells[indexOf(position)]; }
    const std::vector<Cell>& getCells() const { return cells; }
    // Width and height in cells, as the height field had them at the last build.
    const nuvra::core::Vector& getSize() const { return size; }

protected:
    // Default cells of that size; whatever the grid held before is gone.
    void resize(const nuvra::core::Vector& value) {
        size = value;
        cells.assign(static_cast<std::size_t>(size.getX() * size.getY()), Cell());
    }

    std::vector<Cell> cells;

private:
    std::size_t indexOf(const nuvra::core::Vector& position) const {
        const float x = std::clamp(position.getX(), 0.0f, std::max(size.getX() - 1, 0.0f));
        const float y = std::clamp(position.getY(), 0.0f, std::max(size.getY() - 1, 0.0f));
        return static_cast<std::size_t>(std::trunc(size.getX() * y + x));
    }

    nuvra::core::Vector size{0, 0, 0, 1};
};

}  // namespace veltrane::client::scene
