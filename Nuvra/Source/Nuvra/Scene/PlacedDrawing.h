#pragma once

#include <string>

#include "Nuvra/Core/Matrix.h"

namespace nuvra::scene {

// Draws placed by a matrix for as long as it lives: it pushes the model-view
// matrix and multiplies it by the placement, and pops it when it goes, also
// when a missing resource throws in between, so that the caller's stack
// stays as it was.
class PlacedDrawing {
public:
    explicit PlacedDrawing(const core::Matrix& placement);
    ~PlacedDrawing();
    PlacedDrawing(const PlacedDrawing&) = delete;
    PlacedDrawing& operator=(const PlacedDrawing&) = delete;

    // The registered mesh of that name, with whatever program is bound; a
    // name the registry lacks is its error.
    void drawMesh(const std::string& name) const;
};

}  // namespace nuvra::scene
