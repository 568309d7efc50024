#pragma once

#include <string>
#include <vector>

#include "Nuvra/Core/Resource.h"
#include "Nuvra/Core/Vector.h"

namespace veltrane::client::scene {

// A grid of heights in [0, 1], row by row: a terrain tile read from a ".hfd"
// file, 16 x 16 samples of one byte each.
class Heightfield : public nuvra::core::Resource {
public:
    static constexpr unsigned int TILE_SIZE = 16;

    // Reads the file at once when one is named.
    Heightfield(const std::string& name, const std::string& fileName);

    // A file that cannot be opened is warned about and leaves the field as it
    // was; a short file leaves the missing samples at 0.
    void load() override;

    const nuvra::core::Vector& getSize() const { return size; }
    // Every height becomes 0.
    void setSize(const nuvra::core::Vector& value);
    const std::vector<float>& getHeights() const { return heights; }

private:
    nuvra::core::Vector size{0, 0, 0, 1};
    std::vector<float> heights;
};

}  // namespace veltrane::client::scene
