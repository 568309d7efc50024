#pragma once

#include "Nuvra/Core/Singleton.h"
#include "Veltrane/Client/Scene/GroundCell.h"
#include "Veltrane/Client/Scene/Topography.h"

namespace veltrane::client::scene {

// What kind of ground lies at every sample of the ground's height field: how
// high and how steep, low by the water or high in the mountains, ridge or
// not, and which of the seven ground types the ground maps paint there. A
// third of the plains become a second and another third a third kind of
// plains, half of the mountains a second kind, chosen from the engine's
// random sequence as the world scene's load finds it.
class GroundTopography : public Topography<GroundCell>, public nuvra::core::Singleton<GroundTopography> {
public:
    // After the ground was built for the current world.
    void build() override;

private:
    void shapeCells();
    void markNeighbourhoods();
    // How many plains and mountain cells there are.
    void classifyCells(unsigned int& plains, unsigned int& mountains);
    // Up to count cells of type from into type to, taken from the end of the
    // permutation, which keeps what it has not yet given.
    void vary(std::vector<unsigned int>& permutation, unsigned int count, GroundCell::GroundType from,
              GroundCell::GroundType to);
};

}  // namespace veltrane::client::scene
