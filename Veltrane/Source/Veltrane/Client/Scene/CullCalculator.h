#pragma once

#include <cstddef>
#include <set>
#include <vector>

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Core/Vector.h"
#include "Nuvra/Scene/ViewFrustum.h"

namespace veltrane::client::scene {

// Which territories and grid cells the world scene's camera sees in this
// frame, for the views that draw per territory. The cells include a margin
// of 4 around the map, where the fog is drawn; those set no territory's
// flag. Every answer is for the last update, and false before the first.
class CullCalculator : public nuvra::core::Singleton<CullCalculator> {
public:
    // Cells beyond the map's edge that count as in view.
    static constexpr int margin = 4;
    // A cell counts as seen while its centre lies at most this far outside
    // every plane of the view: the distance from a cell's centre to its corners.
    static constexpr float cellRadius = 0.75f * 256;

    // Not owned: the world scene's.
    void setViewFrustum(nuvra::scene::ViewFrustum* frustum) { viewFrustum = frustum; }
    // After the frustum took the frame's camera; without a frustum the last
    // answers stay.
    void update();
    // By territory index; false beyond the territories of the last update.
    bool isVisible(unsigned int territoryIndex) const;
    // Only whole-numbered grid positions are ever in view.
    bool isInView(const nuvra::core::Vector& gridPosition) const;
    // Renders, from the first index up, each drawing of a territory in view;
    // a null slot is a territory with nothing to draw.
    template <typename Drawing>
    void renderVisible(const std::vector<Drawing*>& byTerritory) const {
        for (std::size_t index = 0; index < byTerritory.size(); ++index) {
            if (byTerritory[index] != nullptr && isVisible(static_cast<unsigned int>(index))) {
                byTerritory[index]->render();
            }
        }
    }

private:
    nuvra::scene::ViewFrustum* viewFrustum = nullptr;
    std::set<nuvra::core::Vector> visiblePositions;
    std::vector<bool> visibleTerritories;
};

}  // namespace veltrane::client::scene
