#pragma once

#include <vector>

#include "Nuvra/Scene/Container.h"
#include "Nuvra/Scene/GenericEmitter.h"

namespace veltrane::client::scene {

class GroundMesh;

// The terrain of every territory with its weather, and the pointer over it:
// one ground mesh per territory of the world, in the order of its
// territories (so a mesh's index is its territory's identifier), owned and
// drawn as its children; while "vEnvironmentalEffects" is on, one weather
// emitter per territory by the world's climate (snow, drifting sand, rain),
// owned here but drawn and updated among the effect view's children, each
// following its territory's mesh in and out of view. The pointer hovers the
// territory under it, a left press replays that territory's last moves and
// explosions, and a left release puts down the actor being moved.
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
    // Deletes every mesh and the weather that follows them, and links no
    // child any more.
    void clearMeshes();
    // Every event is taken, so no view behind this one sees it. The world
    // scene has cast the pointer's ray before.
    bool handleInput() override;
    // The weather anew while "vEnvironmentalEffects" is on, none otherwise.
    void updateEnvironmentalEffects();
    // Takes every weather emitter out of the effect view and deletes it.
    void removeEnvironmentalEffects();

    const std::vector<nuvra::scene::GenericEmitter*>& getEmitters() const { return emitters; }
    const std::vector<GroundMesh*>& getMeshes() const { return meshes; }

private:
    // The first visible territory whose cell holds the pointer's point on the
    // terrain's lowest plane; none leaves the hovered territory as it was.
    void hoverTerritoryUnderPointer() const;
    nuvra::scene::GenericEmitter* createWeather(unsigned int climate, unsigned int index) const;

    // Owned.
    std::vector<nuvra::scene::GenericEmitter*> emitters;
    // Owned.
    std::vector<GroundMesh*> meshes;
};

}  // namespace veltrane::client::scene
