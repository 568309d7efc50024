#pragma once

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Core/Vector.h"
#include "Veltrane/Client/Scene/Topography.h"
#include "Veltrane/Client/Scene/VegetationCell.h"

namespace veltrane::client::scene {

// Which plants and trees grow at every sample of the ground's height field.
// Vegetation grows in clusters of 5 x 5 cells, started with a chance that the
// ground cell's neighbourhood sets and the world's climate divides: high
// ground starts them most often, open plains least, ground by the water or
// by the mountains in between. Low and steep cells stay bare, high ones get
// the highland models, and the 5 x 5 cells at every settlement's centre are
// cleared afterwards. The random choices continue the engine's sequence
// where the ground topography's build left it.
class VegetationTopography : public Topography<VegetationCell>,
                             public nuvra::core::Singleton<VegetationTopography> {
public:
    // After the ground topography was built for the current world.
    void build() override;
    // One chance to start a cluster around the cell at the position.
    void placeVegetation(const nuvra::core::Vector& position);
    // What every cluster's chance is divided by in the world's climate:
    // 1.5 in the arctic, 2 in the desert, 1 in the tropics.
    static float getClimateFactor();

private:
    void growCluster(const nuvra::core::Vector& centre);
    void clearSettlements();
};

}  // namespace veltrane::client::scene
