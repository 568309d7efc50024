#pragma once

#include "Nuvra/Scene/MeshEntity.h"

namespace veltrane::shared::world {
class Territory;
}

namespace veltrane::client::scene {

// The buildings of one settlement: "mshCity0" for a city, "mshMegaCity0" for
// a large city, one unit above the territory's world position, flattened to
// 0.6 of their height and unturned, lit by "glsIllumination" with "tCity0"
// and, while "vBumpMapping" is on, the normal map "tCity0Normal". Its names
// are resolved when it is drawn.
class CityMesh : public nuvra::scene::MeshEntity {
public:
    explicit CityMesh(shared::world::Territory* territory);

    void updateShader() override;
    void updateTextures() override;

    shared::world::Territory* getTerritory() const { return territory; }

private:
    // Not owned.
    shared::world::Territory* territory;
};

}  // namespace veltrane::client::scene
