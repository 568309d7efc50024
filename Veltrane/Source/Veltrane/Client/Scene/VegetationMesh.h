#pragma once

#include <string>

#include "Nuvra/Core/Vector.h"
#include "Nuvra/Scene/MeshEntity.h"

namespace nuvra::video {
class Batch;
}

namespace veltrane::shared::world {
class Territory;
}

namespace veltrane::client::scene {

// The plants and trees of one territory merged into one triangle mesh in
// world coordinates, registered as "mshVegetation" and the territory's key:
// every model the vegetation topography lists for the territory's 8 x 8
// cells, taken from the climate's "msh" + climate + "Plant" + k and "Tree" +
// k, at a random point of its cell on the ground's surface, turned about the
// vertical by a random angle and randomly sized. Its random choices come from
// the engine's sequence, so a seeded sequence gives the same mesh again. It
// has no material of its own: the vegetation view binds one for all.
class VegetationMesh : public nuvra::scene::MeshEntity {
public:
    // A model to be merged, at its height-field position.
    struct Entry {
        nuvra::core::Vector position;
        unsigned int model;
    };

    // Builds and registers its mesh in place of any of that name. A model
    // mesh the registry lacks is the registry's error.
    explicit VegetationMesh(shared::world::Territory* territory);
    // Removes its mesh from the registry and deletes it.
    ~VegetationMesh() override;

    // Rows from the smallest y, each row from the smallest x.
    static bool comparePositions(const Entry& a, const Entry& b);
    // The mesh of that name, randomly turned and sized, standing on the
    // ground at the height-field position.
    static void addModel(nuvra::video::Batch& batch, const nuvra::core::Vector& position,
                         const std::string& mesh);

    shared::world::Territory* getTerritory() const { return territory; }

private:
    // Not owned.
    shared::world::Territory* territory;
};

}  // namespace veltrane::client::scene
