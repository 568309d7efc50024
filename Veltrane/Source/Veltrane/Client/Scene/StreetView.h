#pragma once

#include <vector>

#include "Nuvra/Scene/Container.h"
#include "Nuvra/Scene/MeshEntity.h"

namespace veltrane::client::scene {

// The streets of the settlements' territories: each such territory's ground
// mesh drawn a second time, one unit higher, with "glsFeature", the
// settlement's street picture on unit 0 and the shadow map's colour on
// unit 1 (whatever "vShadows" says). One slot per territory of the world,
// null where no settlement stands; the meshes are owned and linked as
// children, but only those of the territories in view are drawn.
class StreetView : public nuvra::scene::Container {
public:
    StreetView();
    ~StreetView() override;
    StreetView(const StreetView&) = delete;
    StreetView& operator=(const StreetView&) = delete;

    // The streets of the current world's settlements, in place of those before;
    // the ground meshes they name must stand.
    void build();
    // Deletes every street mesh and links no child any more.
    void clear();
    void render() override;

    const std::vector<nuvra::scene::MeshEntity*>& getStreetMeshes() const { return streetMeshes; }

private:
    // Owned, by territory index.
    std::vector<nuvra::scene::MeshEntity*> streetMeshes;
};

}  // namespace veltrane::client::scene
