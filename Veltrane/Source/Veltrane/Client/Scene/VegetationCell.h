#pragma once

#include <cstdint>
#include <vector>

namespace veltrane::client::scene {

// The plants and trees that grow at one height-field sample, by model
// number: plants 0 and 1 and trees 0 to 3 of the lowlands, plants 2 and 3
// and trees 4 to 7 of the highlands, in the order they were added. Each list
// keeps at most maximumEntries; later ones are dropped, since clusters
// overlap, and most of all on the border where their clamped cells pile up.
class VegetationCell {
public:
    static constexpr std::size_t maximumEntries = 5;

    const std::vector<std::uint32_t>& getPlants() const { return plants; }
    const std::vector<std::uint32_t>& getTrees() const { return trees; }
    void addPlant(std::uint32_t model) { addTo(plants, model); }
    void addTree(std::uint32_t model) { addTo(trees, model); }
    void clearPlants() { plants.clear(); }
    void clearTrees() { trees.clear(); }

private:
    static void addTo(std::vector<std::uint32_t>& models, std::uint32_t model) {
        if (models.size() < maximumEntries) {
            models.push_back(model);
        }
    }

    std::vector<std::uint32_t> plants;
    std::vector<std::uint32_t> trees;
};

}  // namespace veltrane::client::scene
