#pragma once

#include <vector>

#include "Nuvra/Scene/Container.h"

namespace veltrane::client::scene {

class GroundMesh;

// The terrain of every territory with its weather, and the pointer's
// territory under it: one ground mesh per territory of the world, in the
// order of its territories (so a mesh's index is its territory's
// identifier), owned and drawn as its children. So far it has no weather and
// takes no input.
class GroundView : public nuvra::scene::Container {
public:
    GroundView();
    ~GroundView() override;
    GroundView(const GroundView&) = delete;
    GroundView& operator=(const GroundView&) = delete;

    // The ground meshes of the current world, then the weather.
    void build();
    // Every mesh anew, one per territory, in place of those before.
    void buildMeshes();
    // Deletes every mesh and links no child any more.
    void clearMeshes();
    // True when the pointer's press or release acted on a territory.
    bool handleInput() override;
    // Rebuilds the weather emitters while "vEnvironmentalEffects" is on and
    // removes them otherwise.
    void updateEnvironmentalEffects();
    // How often the weather was asked for, for the settings' callers to check
    // until there is weather to see.
    unsigned int getEnvironmentalEffectsUpdateCount() const { return environmentalEffectsUpdateCount; }

    const std::vector<GroundMesh*>& getMeshes() const { return meshes; }

private:
    unsigned int environmentalEffectsUpdateCount = 0;
    // Owned.
    std::vector<GroundMesh*> meshes;
};

}  // namespace veltrane::client::scene
