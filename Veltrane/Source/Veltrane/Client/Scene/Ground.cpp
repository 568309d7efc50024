/*
 * Turns the territories' terrain and settlements into one sampled height field and then answers
 * position, height and normal queries from it. The conversions combine the current world's
 * dimensions with the field's size, so build() has to run after a world change and before they are
 * used. Stamping, flattening and both conversions share one rule, that odd rows lie four samples
 * further along x; changing it in one place alone would shift the terrain against the grid.
 */
#include "Veltrane/Client/Scene/Ground.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"
#include "Veltrane/Client/Scene/HeightfieldManager.h"
#include "Veltrane/Client/Scene/TheWorld.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::Territory;
using shared::world::World;

constexpr float TERRITORY_SIZE = 256;
// Samples by which a 16 x 16 tile reaches past its cell's 8 x 8 block on every side.
constexpr int TILE_OVERLAP = 4;
// A settlement's ground lies on the territories' plane: 0.25 x 96 - 24 = 0.
constexpr float SETTLEMENT_HEIGHT = 0.25f;
const std::string TILE_PREFIX = "hfdGround";

// Truncates towards zero, so -0.5 counts as row 0. The remainder is compared with 0 and not 1
// because -3 % 2 is -1 in C++.
bool isOdd(float value) { return static_cast<long>(std::trunc(value)) % 2 != 0; }

// The first sample of the territory's block.
Vector blockOrigin(const Territory& territory) {
    const Vector& position = territory.getPosition();
    // Four samples are half a block of eight. Territory (2, 3) starts at 2 x 8 + 4 = 20 and 3 x 8
    // = 24.
    return Vector(position.getX() * Ground::samplesPerCell + (isOdd(position.getY()) ? TILE_OVERLAP : 0),
                  position.getY() * Ground::samplesPerCell, 0, 1);
}

// Terrain 2 keeps the tile's full height, other stamped terrain half of it: a tile height of 1
// ends at 96 - 24 = 72 or at 48 - 24 = 24.
float tileScale(unsigned int terrain) { return terrain == 2 ? 1.0f : 0.5f; }

const Heightfield& tileOf(const Territory& territory) {
    HeightfieldManager& tiles = Singleton<HeightfieldManager>::getInstance();
    const std::string name = TILE_PREFIX + nuvra::core::toString(territory.getVariation());
    // A lookup that may come back null, unlike get() below, so an unknown variation does not end
    // the build.
    if (const auto* tile = static_cast<const Heightfield*>(tiles.find(name))) {
        return *tile;
    }
    const std::string fallback = TILE_PREFIX + "0";
    // If tile 0 itself is missing, no warning is given here, since the get() below reports that
    // case.
    if (name != fallback) {
        NUVRA_WARNING("\"" + name + "\" does not exist.");
    }
    return tiles.get(fallback);
}

}  // namespace

// The factors are parts of 256: 0.6875 gives 176, 0.3125 gives 80 and 0.5 gives 128, the same
// corners as the drawn grid's.
const std::vector<Vector> Ground::hexagonOutline = [] {
    std::vector<Vector> outline;
    for (const auto& [x, y] : {std::pair{0.0f, 0.6875f}, std::pair{0.5f, 0.3125f}, std::pair{0.5f, -0.3125f},
                               std::pair{0.0f, -0.6875f}, std::pair{-0.5f, -0.3125f},
                               std::pair{-0.5f, 0.3125f}, std::pair{0.0f, 0.6875f}}) {
        outline.emplace_back(x * TERRITORY_SIZE, y * TERRITORY_SIZE, 0, 1);
    }
    return outline;
}();

Ground::Ground() : heightfield(std::make_unique<Heightfield>("", "")) {}

Ground::~Ground() = default;

// The order matters. Neighbouring tiles reach into a settlement's block, so flattening has to
// follow all stamping; smoothing then softens the edges of the flat blocks, and the normals need
// the final heights. The factor passed last is 96 / 32 = 3, which turns a height difference
// between neighbouring samples into a slope in world units.
void Ground::build() {
    const Vector& dimensions = world().getDimensions();
    heightfield->setSize(
        Vector(samplesPerCell * dimensions.getX() + TILE_OVERLAP, samplesPerCell * dimensions.getY(), 0, 1));
    stampTiles();
    flattenSettlements();
    heightfield->smooth();
    heightfield->computeNormals(heightScale / sampleSpacing);
}

void Ground::stampTiles() {
    for (const Territory* territory : Singleton<World>::getInstance().getTerritories()) {
        if (territory->getTerrain() == 0) {
            continue;
        }
        const float scale = tileScale(territory->getTerrain());
        const Heightfield& tile = tileOf(*territory);
        const Vector origin = blockOrigin(*territory);
        for (unsigned int row = 0; row < Heightfield::TILE_SIZE; ++row) {
            for (unsigned int column = 0; column < Heightfield::TILE_SIZE; ++column) {
                const Vector sample(static_cast<float>(column), static_cast<float>(row), 0, 1);
                // A block starting at (20, 24) is stamped from (16, 20) to (31, 35), four samples
                // into its surroundings on each side.
                const Vector target = origin + sample - Vector(TILE_OVERLAP, TILE_OVERLAP, 0);
                // The greater height wins where tiles overlap, so the result does not depend on
                // the order of the territories.
                heightfield->setHeight(
                    target, std::max(heightfield->getHeight(target), tile.getHeight(sample) * scale));
            }
        }
    }
}

void Ground::flattenSettlements() {
    for (const Territory* territory : Singleton<World>::getInstance().getTerritories()) {
        if (territory->getSettlement() == 0) {
            continue;
        }
        const Vector origin = blockOrigin(*territory);
        for (unsigned int row = 0; row < samplesPerCell; ++row) {
            for (unsigned int column = 0; column < samplesPerCell; ++column) {
                // Overwrites instead of taking the maximum, and only within the settlement's own
                // block of 8 x 8.
                heightfield->setHeight(
                    origin + Vector(static_cast<float>(column), static_cast<float>(row), 0),
                    SETTLEMENT_HEIGHT);
            }
        }
    }
}

// Whole grid numbers are cell centres, hence the added half. In a world of 10 x 6 the field has 84
// x 48 samples, and grid (2, 3) becomes 2.5 / 10 x 80 + 4 = 24 and 3.5 / 6 x 48 = 28, the middle
// of the block that starts at (20, 24).
Vector Ground::toHeightfieldPosition(const Vector& grid) const {
    const Vector& dimensions = world().getDimensions();
    const Vector& size = heightfield->getSize();
    const float shift = isOdd(grid.getY() + 0.5f) ? TILE_OVERLAP : 0;
    return Vector((grid.getX() + 0.5f) / dimensions.getX() * (size.getX() - TILE_OVERLAP) + shift,
                  (grid.getY() + 0.5f) / dimensions.getY() * size.getY(), 0, 1);
}

// The inverse of the conversion above: y comes first, because its row decides whether x must give
// back half a cell. In the same world (24, 28) yields 2.5 and 3, and the odd row turns 2.5 into 2.
Vector Ground::toGridPosition(const Vector& heightfieldPosition) const {
    const Vector& dimensions = world().getDimensions();
    const Vector& size = heightfield->getSize();
    Vector grid(heightfieldPosition.getX() / (size.getX() - TILE_OVERLAP) * dimensions.getX() - 0.5f,
                heightfieldPosition.getY() / size.getY() * dimensions.getY() - 0.5f, 0, 1);
    if (isOdd(grid.getY() + 0.5f)) {
        grid.setX(grid.getX() - 0.5f);
    }
    return grid;
}

Vector Ground::toGridCell(const Vector& heightfieldPosition) const {
    const Vector& dimensions = world().getDimensions();
    Vector cell = toGridPosition(heightfieldPosition);
    cell.round();
    // Even rows do not fill the four extra columns, so positions there round past the last cell:
    // in a field of 84 columns, column 83 gives 9.875, rounds to 10 and is held at 9.
    cell.clamp(Vector(0, 0, 0, 1), Vector(dimensions.getX() - 1, dimensions.getY() - 1, 0, 1));
    return cell;
}

Vector Ground::getHeightfieldSurfacePoint(const Vector& heightfieldPosition) const {
    Vector point = world().getWorldPosition(toGridPosition(heightfieldPosition));
    // The height is read at the given position itself; only x and y go through the grid.
    point.setZ(toSurfaceHeight(heightfield->getInterpolatedHeight(heightfieldPosition)));
    return point;
}

Vector Ground::getSurfacePoint(const Vector& grid) const {
    Vector point = world().getWorldPosition(grid);
    point.setZ(toSurfaceHeight(heightfield->getInterpolatedHeight(toHeightfieldPosition(grid))));
    return point;
}

Vector Ground::getNormal(const Vector& grid) const {
    return heightfield->getInterpolatedNormal(toHeightfieldPosition(grid));
}

Vector Ground::getCellOffset(const Vector& a, const Vector& b) { return (a - b) / TERRITORY_SIZE; }

}  // namespace veltrane::client::scene
