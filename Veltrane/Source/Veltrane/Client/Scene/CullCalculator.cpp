#include "Veltrane/Client/Scene/CullCalculator.h"

#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {

using nuvra::core::Vector;

namespace {

// A plane of the view as a unit normal and that normal's product with a
// point of the plane: a point's distance is one product less the offset,
// without the calls of the vector class in the loop over every cell.
struct CullingPlane {
    float x, y, z, offset;

    float distanceOf(const Vector& point) const {
        return x * point.getX() + y * point.getY() + z * point.getZ() - offset;
    }
};

}  // namespace

void CullCalculator::update() {
    if (viewFrustum == nullptr) {
        return;
    }
    // The frustum's normals are unit vectors: a distance needs no division by their length.
    std::vector<CullingPlane> planes;
    for (std::size_t plane = 0; plane < viewFrustum->getNormals().size(); ++plane) {
        const Vector& normal = viewFrustum->getNormals()[plane];
        planes.push_back(
            {normal.getX(), normal.getY(), normal.getZ(), normal.dot(viewFrustum->getPlanePoints()[plane])});
    }
    shared::world::World& world = nuvra::core::Singleton<shared::world::World>::getInstance();
    visibleTerritories.assign(world.getTerritories().size(), false);
    visiblePositions.clear();
    const Vector& dimensions = world.getDimensions();
    for (float y = -margin; y < dimensions.getY() + margin; ++y) {
        for (float x = -margin; x < dimensions.getX() + margin; ++x) {
            const Vector grid(x, y, 0, 1);
            const Vector centre = world.getWorldPosition(grid);
            bool outside = false;
            for (std::size_t plane = 0; plane < planes.size() && !outside; ++plane) {
                outside = planes[plane].distanceOf(centre) > cellRadius;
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
