#pragma once

#include "Nuvra/Scene/MeshEntity.h"

namespace veltrane::client::scene {

// The menu's planet: the sphere "mshPlanet" facing the menu camera, drawn
// with "glsPlanet", whose surface "tPlanet" scrolls by the uniform "offset"
// so that the planet turns once every 240 seconds. With "vBumpMapping" the
// normal map "tPlanetNormal" comes on unit 1, from the next material update.
class PlanetMesh : public nuvra::scene::MeshEntity {
public:
    static constexpr double turnMilliseconds = 240000;

    explicit PlanetMesh(const nuvra::core::Vector& position);

    // The offset stays within (0, 1]; one that lands on 1 stays 1.
    void update(unsigned int elapsedMilliseconds) override;
    // "texture" = 0, and "textureNormal" = 1 under bump mapping; "offset"
    // comes back with the next update.
    void updateShader() override;
    void updateTextures() override;

    float getOffset() const { return offset; }

private:
    float offset = 0;
};

}  // namespace veltrane::client::scene
