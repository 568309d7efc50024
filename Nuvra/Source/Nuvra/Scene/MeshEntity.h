#pragma once

#include <string>

#include "Nuvra/Core/Matrix.h"
#include "Nuvra/Scene/MaterialEntity.h"

namespace nuvra::scene {

// Draws one mesh of the mesh registry, named by a string, with its material
// at its placement: direction along x, side along y, up along z, unscaled to
// begin with.
class MeshEntity : public MaterialEntity {
public:
    MeshEntity(const core::Vector& position, const std::string& mesh);

    // Nothing at all while drawing is off. A mesh name the registry lacks is
    // its error, thrown with the material left bound.
    void render() override;
    // The mesh's bounding-sphere radius as the mesh stores it: neither the
    // entity's scale nor the sphere's centre enters.
    float getBoundingRadius() const override;
    // The entity's matrix for the mesh's own name, the identity for any other.
    virtual core::Matrix getPartTransformation(const std::string& part) const;

    const std::string& getMeshName() const { return mesh; }
    void setMeshName(const std::string& name) { mesh = name; }

private:
    std::string mesh;
};

}  // namespace nuvra::scene
