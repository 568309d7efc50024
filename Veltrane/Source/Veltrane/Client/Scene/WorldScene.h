#pragma once

#include <memory>

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Core/Vector.h"
#include "Nuvra/Scene/Container.h"
#include "Nuvra/Scene/OpaqueView.h"
#include "Nuvra/Scene/PerspectiveCamera.h"
#include "Nuvra/Scene/PointLight.h"
#include "Nuvra/Scene/TransparentView.h"
#include "Nuvra/Scene/ViewFrustum.h"

namespace veltrane::client::scene {

class ActorView;
class ExplosionView;
class FogOfWarMapBuilder;
class FogOfWarView;
class GridView;
class GroundView;
class HeightmapBuilder;
class MountainGroundMapBuilder;
class MovementView;
class PlainsGroundMapBuilder;
class PostEffectView;
class SettlementNameView;
class SettlementView;
class StreetView;
class VegetationView;
class WaterView;

// The 3-D scene of a game: it owns the camera, the light, the view frustum,
// the four map builders and the views of the world, and links the shadow
// map, the effect view and the destruction manager among them. Each frame it
// draws, in this order: the shadow map; the opaque pass (ground,
// settlements, actors); the transparent pass (water, streets, vegetation,
// movement lines, effects, explosions); the post effects; the fog of war; the
// grid; the settlement names; and the destruction manager's turn. The camera
// never turns: it looks down at the map from cameraOffset above the point it
// looks at, which lies below the bottom edge of the screen, and only moves
// and zooms. Updates and input run only while the scene is active; the world
// screen freezes it while a batch of world updates is applied.
class WorldScene : public nuvra::scene::Container, public nuvra::core::Singleton<WorldScene> {
public:
    // From the point the camera looks at.
    static const nuvra::core::Vector cameraOffset;
    // From the point of the plane z = 0 under the screen's centre.
    static const nuvra::core::Vector lightOffset;

    WorldScene();
    ~WorldScene() override;

    // The terrain and every view for the current world, between the loading
    // splash's dots. It draws no map: renderMaps does, once the world's
    // textures stand. An error of a step (a missing ground tile) leaves the
    // steps after it undone and reaches the caller.
    void load();
    // After a turn's updates: the fog's visibility, the actors, their lines,
    // the turn's explosions and the settlement names.
    void refresh();
    // The four maps again, after the textures were made anew.
    void renderMaps();
    void clearExplosions();
    // The camera's window at distance 1 keeps an area of 1.5 at every aspect
    // ratio of the display, wholly above the line of sight.
    void updateProjection();
    // Both stand over the point of the plane z = 0 under the screen's centre.
    void updateLight();
    void updateListener();
    void setActive(bool value) { active = value; }
    bool isActive() const { return active; }

    // While inactive every event counts as taken and reaches no view.
    bool handleInput() override;
    // With the scene's camera; the camera current before is current again after.
    void render() override;
    void update(unsigned int elapsedMilliseconds) override;

    ActorView* getActorView() const { return actorView.get(); }
    nuvra::scene::PerspectiveCamera* getCamera() const { return camera.get(); }
    ExplosionView* getExplosionView() const { return explosionView.get(); }
    nuvra::scene::ViewFrustum* getViewFrustum() const { return viewFrustum.get(); }
    GridView* getGridView() const { return gridView.get(); }
    GroundView* getGroundView() const { return groundView.get(); }
    nuvra::scene::PointLight* getLight() const { return light.get(); }
    MovementView* getMovementView() const { return movementView.get(); }
    SettlementNameView* getSettlementNameView() const { return settlementNameView.get(); }
    SettlementView* getSettlementView() const { return settlementView.get(); }
    StreetView* getStreetView() const { return streetView.get(); }
    VegetationView* getVegetationView() const { return vegetationView.get(); }
    WaterView* getWaterView() const { return waterView.get(); }
    // Two of the map builders, for their callers to check what was drawn.
    const HeightmapBuilder& getHeightmapBuilder() const { return *heightmapBuilder; }
    const FogOfWarMapBuilder& getFogOfWarMapBuilder() const { return *fogOfWarMapBuilder; }

private:
    // Where the ray through the screen's centre meets the plane z = 0.
    nuvra::core::Vector getScreenCentreGroundPoint() const;
    void createPasses();
    void buildViews();

    std::unique_ptr<ActorView> actorView;
    std::unique_ptr<nuvra::scene::PerspectiveCamera> camera;
    bool active = true;
    std::unique_ptr<ExplosionView> explosionView;
    std::unique_ptr<FogOfWarMapBuilder> fogOfWarMapBuilder;
    std::unique_ptr<FogOfWarView> fogOfWarView;
    std::unique_ptr<nuvra::scene::ViewFrustum> viewFrustum;
    std::unique_ptr<GridView> gridView;
    std::unique_ptr<GroundView> groundView;
    std::unique_ptr<HeightmapBuilder> heightmapBuilder;
    std::unique_ptr<nuvra::scene::PointLight> light;
    std::unique_ptr<MountainGroundMapBuilder> mountainGroundMapBuilder;
    std::unique_ptr<MovementView> movementView;
    std::unique_ptr<nuvra::scene::OpaqueView> opaquePass;
    std::unique_ptr<PlainsGroundMapBuilder> plainsGroundMapBuilder;
    std::unique_ptr<PostEffectView> postEffectView;
    std::unique_ptr<SettlementView> settlementView;
    std::unique_ptr<SettlementNameView> settlementNameView;
    std::unique_ptr<StreetView> streetView;
    std::unique_ptr<nuvra::scene::TransparentView> transparentPass;
    std::unique_ptr<VegetationView> vegetationView;
    std::unique_ptr<WaterView> waterView;
};

}  // namespace veltrane::client::scene
