/*
 * Decides which models grow in which cell. The build gives every ground sample a cell, visits the
 * cells in random order and lets each try to start a cluster, which spreads over its neighbours
 * and skips ground that is low or steep; settlements are cleared at the end. Each cell keeps only
 * its first few entries, so the visiting order affects what survives where clusters overlap. Draws
 * are made only when the conditions before them hold, so reordering a condition changes everything
 * that grows afterwards from the same seed.
 */
#include "Veltrane/Client/Scene/VegetationTopography.h"

#include <algorithm>
#include <cstdlib>

#include "Nuvra/Core/Random.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/GroundTopography.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {

namespace {

using nuvra::core::getRandomInteger;
using nuvra::core::Singleton;
using nuvra::core::Vector;

// Compared in double precision, as the ground topography compares its heights.
constexpr double HIGHLAND_HEIGHT = 0.4;
constexpr double STEEP_SLOPE = 0.4;
// A cluster's cells lie up to this far from its centre on either axis.
constexpr int CLUSTER_REACH = 2;
constexpr unsigned int CLUSTER_ATTEMPTS = 4;
constexpr int SETTLEMENT_CLEARING_REACH = 2;
// One in (the number + 1) before the climate's factor divides the chance.
constexpr unsigned int HIGH_CHANCE = 5;
constexpr float NEAR_HIGH_CHANCE = 40;
constexpr float NEAR_LOW_CHANCE = 10;
constexpr float OPEN_GROUND_CHANCE = 200;
// Added to a variant to reach the highland models: plant variants 0 and 1 become 2 and 3, and tree
// variants 0 to 3 become 4 to 7 with the constant below.
constexpr std::uint32_t HIGHLAND_PLANTS = 2;
constexpr std::uint32_t HIGHLAND_TREES = 4;
constexpr unsigned int LAST_PLANT_VARIANT = 1;
constexpr unsigned int LAST_TREE_VARIANT = 3;

// The product is cut to a whole number n, and a draw from 0 to n hits 0 once in n + 1. At a factor
// of 1.5, a chance of 10 gives n = 15, one in 16; at 2, a chance of 200 gives one in 401.
bool chanceOneIn(float climateFactor, float chance) {
    return getRandomInteger(static_cast<unsigned int>(climateFactor * chance)) == 0;
}

// Neither by the water nor too steep to grow on.
bool bearsVegetation(const GroundCell& ground) {
    return !ground.isLow() && static_cast<double>(ground.getSlope()) < STEEP_SLOPE;
}

bool isHighland(const GroundCell& ground) {
    return static_cast<double>(ground.getHeight()) >= HIGHLAND_HEIGHT;
}

const GroundTopography& groundCells() { return Singleton<GroundTopography>::getInstance(); }

}  // namespace

void VegetationTopography::build() {
    resize(Singleton<Ground>::getInstance().getHeightfield()->getSize());
    // Without this return, the size less one below would wrap round for an empty field.
    if (cells.empty()) {
        return;
    }
    const auto width = static_cast<unsigned int>(getSize().getX());
    for (const unsigned int index :
         nuvra::core::getRandomPermutation(static_cast<unsigned int>(cells.size() - 1))) {
        // Cells lie row by row, so the remainder is x and the quotient y: with a width of 65,
        // index 132 is the cell (2, 2).
        placeVegetation(Vector(static_cast<float>(index % width), static_cast<float>(index / width), 0, 1));
    }
    clearSettlements();
}

void VegetationTopography::placeVegetation(const Vector& position) {
    const GroundCell& ground = groundCells().getCell(position);
    const float factor = getClimateFactor();
    // High ground draws without the climate's factor, one in 6 everywhere. The tests run in turn,
    // so a cell near both high and low ground that fails the first chance still gets the second.
    // However many apply, at most one cluster starts.
    if ((ground.isHigh() && getRandomInteger(HIGH_CHANCE) == 0) ||
        (!ground.isHigh() && ground.isNearHigh() && chanceOneIn(factor, NEAR_HIGH_CHANCE)) ||
        (!ground.isLow() && ground.isNearLow() && chanceOneIn(factor, NEAR_LOW_CHANCE))) {
        growCluster(position);
        return;
    }
    // Cells of these kinds have had their chance above; only open ground goes on to the last,
    // rarest draw.
    if (ground.isLow() || ground.isNearLow() || ground.isHigh() || ground.isNearHigh()) {
        return;
    }
    if (chanceOneIn(factor, OPEN_GROUND_CHANCE)) {
        growCluster(position);
    }
}

float VegetationTopography::getClimateFactor() {
    switch (Singleton<shared::world::World>::getInstance().getClimate(true)) {
        case 0:
            return 1.5f;
        case 1:
            return 2.0f;
        default:
            return 1.0f;
    }
}

void VegetationTopography::growCluster(const Vector& centre) {
    // A highland centre gives the whole cluster highland models, even on lower cells. Otherwise
    // each cell goes by its own height, so one cluster can mix both kinds.
    const bool highCentre = isHighland(groundCells().getCell(centre));
    for (int dy = -CLUSTER_REACH; dy <= CLUSTER_REACH; ++dy) {
        for (int dx = -CLUSTER_REACH; dx <= CLUSTER_REACH; ++dx) {
            const Vector position = centre + Vector(static_cast<float>(dx), static_cast<float>(dy), 0);
            const GroundCell& ground = groundCells().getCell(position);
            VegetationCell& vegetation = getCell(position);
            // The ring is 0 at the centre, 1 on the 8 cells around it and 2 on the outer 16. It
            // sets both the number of attempts and the odds of each.
            const auto ring = static_cast<unsigned int>(std::max(std::abs(dx), std::abs(dy)));
            const bool highland = highCentre || isHighland(ground);
            // Four attempts at the centre, three on the inner ring, two on the outer.
            for (unsigned int attempt = ring; attempt < CLUSTER_ATTEMPTS; ++attempt) {
                // A draw up to 0 is always 0, so on fertile ground every attempt at the centre
                // succeeds, giving 4 plants and 4 trees. The inner ring succeeds one time in 2,
                // the outer one in 3. Bare ground makes no draw at all.
                if (bearsVegetation(ground) && getRandomInteger(ring) == 0) {
                    vegetation.addPlant((highland ? HIGHLAND_PLANTS : 0) +
                                        getRandomInteger(LAST_PLANT_VARIANT));
                }
                if (bearsVegetation(ground) && getRandomInteger(ring) == 0) {
                    vegetation.addTree((highland ? HIGHLAND_TREES : 0) + getRandomInteger(LAST_TREE_VARIANT));
                }
            }
        }
    }
}

// After every cluster grew, so that none reaches back onto a settlement.
void VegetationTopography::clearSettlements() {
    const Ground& ground = Singleton<Ground>::getInstance();
    for (const shared::world::Territory* territory :
         Singleton<shared::world::World>::getInstance().getTerritories()) {
        if (territory->getSettlement() == 0) {
            continue;
        }
        Vector centre = ground.toHeightfieldPosition(territory->getPosition());
        // Rounded to the nearest sample, so that the steps of one below go from sample to sample.
        centre.round();
        for (int dy = -SETTLEMENT_CLEARING_REACH; dy <= SETTLEMENT_CLEARING_REACH; ++dy) {
            for (int dx = -SETTLEMENT_CLEARING_REACH; dx <= SETTLEMENT_CLEARING_REACH; ++dx) {
                VegetationCell& cell =
                    getCell(centre + Vector(static_cast<float>(dx), static_cast<float>(dy), 0));
                cell.clearPlants();
                cell.clearTrees();
            }
        }
    }
}

}  // namespace veltrane::client::scene
