#pragma once

#include "Nuvra/Scene/MeshEntity.h"

namespace veltrane::shared::world {
class Territory;
}

namespace veltrane::client::scene {

// The terrain of one territory: the 256 x 256 world units around its centre
// as a grid of 9 x 9 vertices of the ground's height field, registered as
// "mshGround" and the territory's key, drawn with "glsGround", which blends
// the climate's seven ground textures under the plains and mountain ground
// maps and, while "vShadows" is on, the shadow map. Neighbours share their
// border samples, so adjoining meshes meet without gaps. The vertices feed
// the shader's built-in inputs: positions, normals and three coordinate
// sets, the territory's cell, the same shifted by half on odd rows so that
// the ground textures run on, and the whole world's maps. Drawn only while
// its territory is in view.
class GroundMesh : public nuvra::scene::MeshEntity {
public:
    static constexpr unsigned int verticesPerSide = 9;

    // Builds and registers its mesh in place of any of that name.
    explicit GroundMesh(shared::world::Territory* territory);
    // Removes its mesh from the registry and deletes it.
    ~GroundMesh() override;
    GroundMesh(const GroundMesh&) = delete;
    GroundMesh& operator=(const GroundMesh&) = delete;

    // The mesh anew from the ground's height field.
    void build();
    bool isVisible() const override;
    void updateShader() override;
    void updateTextures() override;

    shared::world::Territory* getTerritory() const { return territory; }

private:
    // Not owned.
    shared::world::Territory* territory;
};

}  // namespace veltrane::client::scene
