/*
 * Sets up the 3-D scene, rebuilds it for each world and runs its frames. The constructor makes the
 * camera and the frustum first and hands plain pointers to them to the zoom, picking, culling and
 * scrolling singletons, because its later steps already cast rays. load() then fills terrain, maps
 * and views for a world, while refresh() redoes a smaller set after a turn. Each render() brings
 * the frustum, culling, light and listener up to date before the views draw. Picking works with
 * one shared ray, which both the light and the mouse input overwrite.
 */
#include "Veltrane/Client/Scene/WorldScene.h"

#include <cmath>

#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/Scene/MaterialEntityManager.h"
#include "Nuvra/Scene/ScopedCamera.h"
#include "Nuvra/Video/Display.h"
#include "Veltrane/Client/Core/Splash.h"
#include "Veltrane/Client/Scene/ActorView.h"
#include "Veltrane/Client/Scene/CullCalculator.h"
#include "Veltrane/Client/Scene/DestructionManager.h"
#include "Veltrane/Client/Scene/EffectView.h"
#include "Veltrane/Client/Scene/ExplosionView.h"
#include "Veltrane/Client/Scene/FogOfWarMapBuilder.h"
#include "Veltrane/Client/Scene/FogOfWarView.h"
#include "Veltrane/Client/Scene/GridView.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/GroundTopography.h"
#include "Veltrane/Client/Scene/GroundView.h"
#include "Veltrane/Client/Scene/HeightmapBuilder.h"
#include "Veltrane/Client/Scene/IntersectionCalculator.h"
#include "Veltrane/Client/Scene/MountainGroundMapBuilder.h"
#include "Veltrane/Client/Scene/MovementView.h"
#include "Veltrane/Client/Scene/PlainsGroundMapBuilder.h"
#include "Veltrane/Client/Scene/PostEffectView.h"
#include "Veltrane/Client/Scene/ScenePlacement.h"
#include "Veltrane/Client/Scene/ScrollManager.h"
#include "Veltrane/Client/Scene/SettlementNameView.h"
#include "Veltrane/Client/Scene/SettlementView.h"
#include "Veltrane/Client/Scene/ShadowMap.h"
#include "Veltrane/Client/Scene/StreetView.h"
#include "Veltrane/Client/Scene/VegetationTopography.h"
#include "Veltrane/Client/Scene/VegetationView.h"
#include "Veltrane/Client/Scene/WaterView.h"
#include "Veltrane/Client/Scene/ZoomManager.h"

namespace veltrane::client::scene {

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;

// The world's sounds are placed in world units; the audio library hears them
// at a four-hundredth of that.
constexpr float AUDIO_POSITION_SCALE = 0.0025f;
// The camera's window at distance 1, whatever the display's shape.
constexpr float WINDOW_AREA = 1.5f;
constexpr float WINDOW_BOTTOM = 0.25f;
constexpr float NEAR_DISTANCE = 1;
constexpr float FAR_DISTANCE = 2000;
const Vector ORIGIN(0, 0, 0);
const Vector SKY(0, 0, 1);

// Normalizes a copy, since the argument is const. For the camera, (0, -0.25, 1) has length 1.031,
// so at length 1000 it becomes about (0, -242.5, 970.1).
Vector scaledDirection(const Vector& direction, float length) {
    Vector unit = direction;
    return unit.normalize() * length;
}

nuvra::audio::Mixer& mixer() { return Singleton<nuvra::audio::Mixer>::getInstance(); }
core::Splash& splash() { return Singleton<core::Splash>::getInstance(); }

}  // namespace

const Vector WorldScene::cameraOffset = scaledDirection(Vector(0, -0.25f, 1), 1000);
const Vector WorldScene::lightOffset = scaledDirection(Vector(-1, -0.25f, 1), 10000);

WorldScene::WorldScene() : Container(originPlacement()) {
    Singleton<nuvra::scene::MaterialEntityManager>::getInstance();
    PostEffectView::createEffects();
    heightmapBuilder = std::make_unique<HeightmapBuilder>();
    plainsGroundMapBuilder = std::make_unique<PlainsGroundMapBuilder>();
    mountainGroundMapBuilder = std::make_unique<MountainGroundMapBuilder>();
    fogOfWarMapBuilder = std::make_unique<FogOfWarMapBuilder>();

    // A provisional frustum until updateProjection sets the display's.
    camera = std::make_unique<nuvra::scene::PerspectiveCamera>(-1, 1, -1, 1, 1, 2);
    camera->setPosition(cameraOffset);
    camera->lookAt(ORIGIN, SKY);
    viewFrustum = std::make_unique<nuvra::scene::ViewFrustum>();
    // Needs the camera placed and the frustum made, because it ends by updating the frustum from
    // the camera's matrices.
    updateProjection();

    // These singletons get plain pointers; the scene keeps ownership, so they must not use them
    // once it is gone.
    Singleton<ZoomManager>::getInstance().setCamera(camera.get());
    Singleton<IntersectionCalculator>::getInstance().setViewFrustum(viewFrustum.get());
    Singleton<CullCalculator>::getInstance().setViewFrustum(viewFrustum.get());
    ScrollManager& scrolling = Singleton<ScrollManager>::getInstance();
    scrolling.setCamera(camera.get());
    scrolling.setViewFrustum(viewFrustum.get());
    scrolling.computeFocusOffset();

    light = std::make_unique<nuvra::scene::PointLight>(originPlacement());
    light->setPosition(lightOffset);
    // The direction is set here once: updateLight() later moves the light by the same offset
    // without turning it, so it keeps pointing at the ground under the screen's centre.
    light->lookAt(ORIGIN, SKY);
    // Casts a picking ray, so the intersection calculator must already have the frustum.
    updateLight();

    mixer().setPositionScale(AUDIO_POSITION_SCALE);
    // The camera never turns, so the listener's orientation holds for good.
    mixer().setListenerOrientation(camera->getDirection(), camera->getUp());

    // Children are drawn in the order they are added, so the order of these calls, down to the
    // destruction manager, is the drawing order.
    add(&Singleton<ShadowMap>::getInstance());
    createPasses();
    postEffectView = std::make_unique<PostEffectView>(false);
    add(postEffectView.get());
    fogOfWarView = std::make_unique<FogOfWarView>();
    add(fogOfWarView.get());
    gridView = std::make_unique<GridView>();
    add(gridView.get());
    settlementNameView = std::make_unique<SettlementNameView>();
    add(settlementNameView.get());
    add(&Singleton<DestructionManager>::getInstance());
}

void WorldScene::createPasses() {
    opaquePass = std::make_unique<nuvra::scene::OpaqueView>(originPlacement());
    add(opaquePass.get());
    opaquePass->setUpdateEnabled(true);
    groundView = std::make_unique<GroundView>();
    opaquePass->add(groundView.get());
    settlementView = std::make_unique<SettlementView>();
    opaquePass->add(settlementView.get());
    actorView = std::make_unique<ActorView>();
    opaquePass->add(actorView.get());

    transparentPass = std::make_unique<nuvra::scene::TransparentView>(originPlacement());
    add(transparentPass.get());
    transparentPass->setUpdateEnabled(true);
    waterView = std::make_unique<WaterView>();
    transparentPass->add(waterView.get());
    streetView = std::make_unique<StreetView>();
    transparentPass->add(streetView.get());
    vegetationView = std::make_unique<VegetationView>();
    transparentPass->add(vegetationView.get());
    movementView = std::make_unique<MovementView>();
    transparentPass->add(movementView.get());
    transparentPass->add(&Singleton<EffectView>::getInstance());
    explosionView = std::make_unique<ExplosionView>();
    transparentPass->add(explosionView.get());
}

WorldScene::~WorldScene() {
    // The shared effects outlive the world's view of them; the rest goes with the members.
    postEffectView.reset();
    PostEffectView::destroyEffects();
}

void WorldScene::load() {
    splash().setLogoShown(false);
    splash().render(0);
    splash().render(1);
    Singleton<Ground>::getInstance().build();
    Singleton<GroundTopography>::getInstance().build();
    Singleton<VegetationTopography>::getInstance().build();
    heightmapBuilder->build();
    plainsGroundMapBuilder->build();
    mountainGroundMapBuilder->build();
    fogOfWarMapBuilder->build();
    splash().render(2);
    buildViews();
    splash().render(3);
}

// The settlement names are not built here but in refresh(), so a load needs a refresh() before
// they match the new world. The explosions are reset, not built, as they come from a turn's
// events.
void WorldScene::buildViews() {
    groundView->build();
    streetView->build();
    settlementView->build();
    waterView->build();
    actorView->build();
    vegetationView->build();
    movementView->build();
    explosionView->reset();
    gridView->build();
    fogOfWarView->build();
}

// Ground, streets, settlements, vegetation and grid keep what load() built.
void WorldScene::refresh() {
    fogOfWarMapBuilder->updateVisibility();
    actorView->build();
    movementView->build();
    explosionView->playEvents();
    settlementNameView->build();
}

void WorldScene::renderMaps() {
    heightmapBuilder->render();
    plainsGroundMapBuilder->render();
    mountainGroundMapBuilder->render();
    fogOfWarMapBuilder->render();
}

void WorldScene::clearExplosions() { explosionView->clear(); }

void WorldScene::updateProjection() {
    const Vector& resolution = Singleton<nuvra::video::Display>::getInstance().getResolution();
    const float aspect = resolution.getX() / resolution.getY();
    // Height and width are solved from width / height = aspect and width * height = 1.5. A display
    // of 1500 x 1000 has aspect 1.5, which gives height 1 and width 1.5, so the window runs from
    // -0.75 to 0.75 across and from 0.25 to 1.25 upwards.
    const float height = std::sqrt(WINDOW_AREA / aspect);
    const float width = aspect * height;
    camera->setFrustum(-width / 2, width / 2, WINDOW_BOTTOM, WINDOW_BOTTOM + height, NEAR_DISTANCE,
                       FAR_DISTANCE);
    // The frustum reads the matrices the camera sets; whatever drew before
    // gets its own back.
    const nuvra::scene::ScopedCamera measuring(camera.get());
    viewFrustum->update();
}

Vector WorldScene::getScreenCentreGroundPoint() const {
    IntersectionCalculator& picking = Singleton<IntersectionCalculator>::getInstance();
    // Halves the virtual resolution, not the one updateProjection() uses, since the ray is set in
    // virtual screen coordinates. The ray is shared, so this replaces the mouse's.
    picking.setRayFromScreen(Singleton<nuvra::video::Display>::getInstance().getVirtualResolution() / 2);
    return picking.getPointAtHeight(0);
}

void WorldScene::updateLight() {
    light->setPosition(getScreenCentreGroundPoint() + lightOffset);
    light->apply();
}

void WorldScene::updateListener() { mixer().setListenerPosition(getScreenCentreGroundPoint()); }

bool WorldScene::handleInput() {
    if (!active) {
        return true;
    }
    // Set again for each event, because the light and listener updates of a frame leave the ray at
    // the screen's centre. The actors are asked first, and the ground sees only what they did not
    // take.
    Singleton<IntersectionCalculator>::getInstance().setRayFromMouse();
    return actorView->handleInput() || groundView->handleInput();
}

void WorldScene::render() {
    const nuvra::scene::ScopedCamera filming(camera.get());
    // The order matters: the frustum reads the matrices of the camera made current above, and
    // culling then reads the frustum. Swapped, the views would be culled by the previous frame's
    // camera.
    viewFrustum->update();
    Singleton<CullCalculator>::getInstance().update();
    updateLight();
    updateListener();
    fogOfWarMapBuilder->render();
    Container::render();
}

// Only time stops while the scene is inactive; render() has no such test, so a frozen scene can
// still be drawn.
void WorldScene::update(unsigned int elapsedMilliseconds) {
    if (!active) {
        return;
    }
    // The map builder is not added as a child, so Container::update() would not reach it.
    fogOfWarMapBuilder->update(elapsedMilliseconds);
    Container::update(elapsedMilliseconds);
}

}  // namespace veltrane::client::scene
