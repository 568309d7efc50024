#include "Veltrane/Client/Scene/CullCalculator.h"

#include "Nuvra/Core/Geometry.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {

using nuvra::core::Vector;

void CullCalculator::update() {
    if (viewFrustum == nullptr) {
        return;
    }
    const std::vector<Vector>& points = viewFrustum->getPlanePoints();
    const std::vector<Vector>& normals = viewFrustum->getNormals();
    shared::world::World& world = nuvra::core::Singleton<shared::world::World>::getInstance();
    visibleTerritories.assign(world.getTerritories().size(), false);
    visiblePositions.clear();
    const Vector& dimensions = world.getDimensions();
    for (float y = -margin; y < dimensions.getY() + margin; ++y) {
        for (float x = -margin; x < dimensions.getX() + margin; ++x) {
            const Vector grid(x, y, 0, 1);
            const Vector centre = world.getWorldPosition(grid);
            bool outside = false;
            for (std::size_t plane = 0; plane < normals.size() && !outside; ++plane) {
                outside = nuvra::core::getPlaneDistance(centre, points[plane], normals[plane]) > cellRadius;
            }
            if (outside) {
                continue;
            }
            const int index = world.getTerritoryIndexAt(grid);
            if (index != -1) {
                visibleTerritories[static_cast<std::size_t>(index)] = true;
            }
            visiblePositions.insert(grid);
        }
    }
}

bool CullCalculator::isVisible(unsigned int territoryIndex) const {
    return territoryIndex < visibleTerritories.size() && visibleTerritories[territoryIndex];
}

bool CullCalculator::isInView(const Vector& gridPosition) const {
    return visiblePositions.count(gridPosition) != 0;
}

}  // namespace veltrane::client::scene
