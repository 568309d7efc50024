/*
 * Searches a territory's block of the height field once for cells where sand can drift, then picks
 * among them at random for each grain. The points are not refreshed when the topography changes;
 * that takes a new emission.
 */
#include "Veltrane/Client/Scene/DriftEmission.h"

#include "Nuvra/Core/Random.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/GroundTopography.h"
#include "Veltrane/Shared/World/Territory.h"

namespace veltrane::client::scene {

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;

constexpr float LOWEST_DRIFT_HEIGHT = 0.25f;
constexpr float ABOVE_GROUND = 4;

nuvra::core::Entity placedAt(const Vector& position) {
    return nuvra::core::Entity(position, Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1), Vector(1, 1, 1));
}

}  // namespace

DriftEmission::DriftEmission(const shared::world::Territory* territory) : territory(territory) {
    if (territory == nullptr) {
        return;
    }
    const GroundTopography& topography = Singleton<GroundTopography>::getInstance();
    // A territory at column 3, row 2 starts at sample (24, 16) and covers x 24 to 31 and y 16 to
    // 23.
    const Vector block = territory->getPosition() * static_cast<float>(Ground::samplesPerCell);
    for (unsigned int row = 0; row < Ground::samplesPerCell; ++row) {
        for (unsigned int column = 0; column < Ground::samplesPerCell; ++column) {
            const Vector sample = block + Vector(static_cast<float>(column), static_cast<float>(row), 0);
            const GroundCell& cell = topography.getCell(sample);
            if (cell.getHeight() > LOWEST_DRIFT_HEIGHT && !cell.isNearHigh() && cell.isRidge()) {
                spawnPoints.push_back(sample);
            }
        }
    }
}

nuvra::core::Entity DriftEmission::emit() const {
    const Ground& ground = Singleton<Ground>::getInstance();
    // Must come before the draw below: with no points, size() - 1 would wrap round to the largest
    // unsigned value and index far outside the vector.
    if (spawnPoints.empty()) {
        return placedAt(territory != nullptr ? ground.getSurfacePoint(territory->getPosition()) : Vector());
    }
    const auto y = static_cast<float>(nuvra::core::getRandomFraction());
    const auto x = static_cast<float>(nuvra::core::getRandomFraction());
    const Vector& cell =
        spawnPoints[nuvra::core::getRandomInteger(static_cast<unsigned int>(spawnPoints.size() - 1))];
    // The fractions move the point off the sample's corner into its cell, and the surface is
    // looked up at the moved point, so the 4 units count from the terrain right there.
    return placedAt(ground.getHeightfieldSurfacePoint(cell + Vector(x, y, 0)) + Vector(0, 0, ABOVE_GROUND));
}

}  // namespace veltrane::client::scene
