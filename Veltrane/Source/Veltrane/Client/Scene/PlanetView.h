#pragma once

#include <memory>

#include "Nuvra/Scene/Container.h"
#include "Nuvra/Scene/MeshEntity.h"
#include "Veltrane/Client/Scene/PlanetMesh.h"

namespace veltrane::client::scene {

// The turning planet of the menus under its glow: the planet with depth test
// and multisampling, then, over it without either and without a shader, the
// quad "mshQuad" with "tAtmosphere" tinted a glowing red. Both are left off
// afterwards.
class PlanetView : public nuvra::scene::Container {
public:
    PlanetView();
    ~PlanetView() override;

    // The two children in that order, drawn here rather than by the child loop.
    void render() override;

    const nuvra::scene::MeshEntity& getAtmosphere() const { return *atmosphere; }
    PlanetMesh& getPlanetMesh() { return *planetMesh; }

private:
    std::unique_ptr<nuvra::scene::MeshEntity> atmosphere;
    std::unique_ptr<PlanetMesh> planetMesh;
};

}  // namespace veltrane::client::scene
