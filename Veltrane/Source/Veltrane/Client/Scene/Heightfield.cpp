#include "Veltrane/Client/Scene/Heightfield.h"

#include <array>
#include <fstream>

#include "Nuvra/Core/Logger.h"

namespace veltrane::client::scene {

Heightfield::Heightfield(const std::string& name, const std::string& fileName)
    : nuvra::core::Resource(name, fileName) {
    if (!fileName.empty()) {
        Heightfield::load();
    }
}

void Heightfield::load() {
    std::ifstream file(getFileName(), std::ios_base::binary);
    if (!file.is_open()) {
        NUVRA_WARNING("Could not load from file \"" + getFileName() + "\".");
        return;
    }
    setSize(nuvra::core::Vector(TILE_SIZE, TILE_SIZE, 0, 1));
    std::array<unsigned char, TILE_SIZE * TILE_SIZE> samples{};
    file.read(reinterpret_cast<char*>(samples.data()), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        heights[i] = static_cast<float>(samples[i] * (1.0 / 255.0));
    }
}

void Heightfield::setSize(const nuvra::core::Vector& value) {
    size = value;
    heights.assign(static_cast<std::size_t>(value.getX() * value.getY()), 0.0f);
}

}  // namespace veltrane::client::scene
