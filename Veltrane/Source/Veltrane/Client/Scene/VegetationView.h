#pragma once

#include <vector>

#include "Nuvra/Scene/Component.h"

namespace veltrane::client::scene {

class VegetationMesh;

// The plants and trees of the territories: one vegetation mesh per territory
// of the world, in the order of its territories (so a mesh's index is its
// territory's identifier), owned, all drawn with "glsDefault" and the
// climate's texture "t" + climate + "Vegetation" while "vVegetation" is on,
// from the last territory to the first and only those in view. While the
// shadow map draws its casters it leaves shader and textures to it. Before
// the first build it draws nothing and reads no setting.
class VegetationView : public nuvra::scene::Component {
public:
    VegetationView();
    ~VegetationView() override;
    VegetationView(const VegetationView&) = delete;
    VegetationView& operator=(const VegetationView&) = delete;

    // Every mesh anew for the current world, from the world's seed, so that
    // the same world grows the same vegetation; the random sequence is
    // reseeded from the clock afterwards.
    void build();
    void render() override;

    const std::vector<VegetationMesh*>& getVegetationMeshes() const { return vegetationMeshes; }

private:
    void clear();

    // Owned.
    std::vector<VegetationMesh*> vegetationMeshes;
};

}  // namespace veltrane::client::scene
