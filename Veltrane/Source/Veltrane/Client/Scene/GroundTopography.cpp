/*
 * Sorts the samples of the ground's height field into ground types in passes that build on each
 * other: height, slope and the low and high flags first, then what lies around each cell, then the
 * type, and last a random share of plains and mountains is retyped for variety. The passes hand
 * their results on in the cells, so their order in build() is fixed. The thresholds apply to
 * heights on the field's 0 to 1 scale, not to world units.
 */
#include "Veltrane/Client/Scene/GroundTopography.h"

#include <cmath>

#include "Nuvra/Core/Random.h"
#include "Veltrane/Client/Scene/Ground.h"

namespace veltrane::client::scene {

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;

// Compared in double precision: the float nearest to 0.4 lies above 0.4 and
// so counts as mountains.
constexpr double LOW_HEIGHT = 0.15;
// Above LOW_HEIGHT, so a cell between 0.15 and 0.175 becomes shore only if a low cell touches it.
constexpr double SHORE_HEIGHT = 0.175;
constexpr double MOUNTAIN_HEIGHT = 0.4;
constexpr double HIGH_HEIGHT = 0.5;
// Compared with the slope from shapeCells(): at a slope factor of 3, corner heights from 0.4 to
// 0.65 give 0.25 * 3 = 0.75, a cliff if the average also lies above HIGH_HEIGHT.
constexpr double CLIFF_SLOPE = 0.6;
// How much lower both diagonal neighbours lie under a ridge.
constexpr double RIDGE_DROP = 0.01;
// Taken twice from the plains counted before any change: 100 plains give 33 and 33 and keep 34.
constexpr double PLAINS_VARIETY_SHARE = 1.0 / 3;
constexpr double MOUNTAIN_VARIETY_SHARE = 0.5;

const Heightfield& groundHeightfield() { return *Singleton<Ground>::getInstance().getHeightfield(); }

// Row 0 first, each row from column 0.
template <typename Visit>
void forEachPosition(const Vector& size, Visit visit) {
    for (float y = 0; y < size.getY(); ++y) {
        for (float x = 0; x < size.getX(); ++x) {
            visit(Vector(x, y, 0, 1));
        }
    }
}

unsigned int roundedShare(unsigned int count, double share) {
    return static_cast<unsigned int>(std::round(count * share));
}

}  // namespace

void GroundTopography::build() {
    resize(groundHeightfield().getSize());
    shapeCells();
    // Needs the low and high flags of the cells to the right and below too, so it cannot be merged
    // into the pass before.
    markNeighbourhoods();
    unsigned int plains = 0;
    unsigned int mountains = 0;
    classifyCells(plains, mountains);
    // With no cells, size() - 1 below would wrap round to a huge index.
    if (cells.empty()) {
        return;
    }
    const auto last = static_cast<unsigned int>(cells.size() - 1);
    std::vector<unsigned int> permutation = nuvra::core::getRandomPermutation(last);
    const unsigned int plainsVariety = roundedShare(plains, PLAINS_VARIETY_SHARE);
    vary(permutation, plainsVariety, GroundCell::PLAINS, GroundCell::PLAINS_SECOND);
    // Goes on with what the first call left of the permutation; the indices used up there cannot
    // hold plains any more.
    vary(permutation, plainsVariety, GroundCell::PLAINS, GroundCell::PLAINS_THIRD);
    // Drawn anew, since the plains calls may have used up the indices of mountains.
    permutation = nuvra::core::getRandomPermutation(last);
    vary(permutation, roundedShare(mountains, MOUNTAIN_VARIETY_SHARE), GroundCell::MOUNTAIN,
         GroundCell::MOUNTAIN_SECOND);
}

void GroundTopography::shapeCells() {
    const Heightfield& heightfield = groundHeightfield();
    // Heights per world unit: 96 units of height over 32 between samples.
    const float slopeFactor = Ground::heightScale / Ground::sampleSpacing;
    forEachPosition(getSize(), [&](const Vector& position) {
        GroundCell& cell = getCell(position);
        cell.setHeight(heightfield.getCellAverage(position));
        cell.setSlope(heightfield.getCellRange(position, slopeFactor));
        cell.setLow(cell.getHeight() < LOW_HEIGHT);
        cell.setHigh(cell.getHeight() > HIGH_HEIGHT);
    });
}

void GroundTopography::markNeighbourhoods() {
    forEachPosition(getSize(), [&](const Vector& position) {
        GroundCell& cell = getCell(position);
        bool nearLow = false;
        bool nearHigh = false;
        for (float dy = -1; dy <= 1; ++dy) {
            for (float dx = -1; dx <= 1; ++dx) {
                const GroundCell& neighbour = getCell(position + Vector(dx, dy, 0));
                nearLow = nearLow || neighbour.isLow();
                nearHigh = nearHigh || neighbour.isHigh();
            }
        }
        cell.setNearLow(nearLow);
        cell.setNearHigh(nearHigh);
        // At the grid's edge a clamped diagonal can be the cell itself, which is no lower.
        const double ridgeLine = static_cast<double>(cell.getHeight()) - RIDGE_DROP;
        cell.setRidge(getCell(position + Vector(-1, -1, 0)).getHeight() <= ridgeLine &&
                      getCell(position + Vector(1, 1, 0)).getHeight() <= ridgeLine);
    });
}

void GroundTopography::classifyCells(unsigned int& plains, unsigned int& mountains) {
    for (GroundCell& cell : cells) {
        const double height = cell.getHeight();
        // Cliffs are tested first and not counted, so they stay out of the mountains' share, while
        // a flatter cell above 0.5 falls through to mountain.
        if (height > HIGH_HEIGHT && cell.getSlope() > CLIFF_SLOPE) {
            cell.setType(GroundCell::CLIFF);
        } else if (height > MOUNTAIN_HEIGHT) {
            cell.setType(GroundCell::MOUNTAIN);
            ++mountains;
        } else if (height < SHORE_HEIGHT && (cell.isLow() || cell.isNearLow())) {
            cell.setType(GroundCell::SHORE);
        } else {
            cell.setType(GroundCell::PLAINS);
            ++plains;
        }
    }
}

void GroundTopography::vary(std::vector<unsigned int>& permutation, unsigned int count,
                            GroundCell::GroundType from, GroundCell::GroundType to) {
    unsigned int changed = 0;
    // Cells of another type use up an index without counting, and an exhausted permutation ends
    // the loop short of count.
    while (changed < count && !permutation.empty()) {
        GroundCell& cell = cells[permutation.back()];
        permutation.pop_back();
        if (cell.getType() == from) {
            cell.setType(to);
            ++changed;
        }
    }
}

}  // namespace veltrane::client::scene
