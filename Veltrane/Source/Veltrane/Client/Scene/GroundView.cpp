/*
 * Builds one ground mesh per territory and, by climate, one weather emitter per mesh, and turns
 * pointer events into hovering, replays and the end of a move. An index means the same territory
 * in the meshes, the emitters and the culling results, so the lists must keep the world's order.
 * The emitters are also linked in the effect view and refer to their mesh, so teardown takes the
 * emitters first, then the child links, then the meshes.
 */
#include "Veltrane/Client/Scene/GroundView.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "Nuvra/Core/Box.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Input/Mouse.h"
#include "Veltrane/Client/Scene/ActorView.h"
#include "Veltrane/Client/Scene/CullCalculator.h"
#include "Veltrane/Client/Scene/DriftEmitter.h"
#include "Veltrane/Client/Scene/EffectView.h"
#include "Veltrane/Client/Scene/ExplosionView.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/GroundMesh.h"
#include "Veltrane/Client/Scene/IntersectionCalculator.h"
#include "Veltrane/Client/Scene/MovementManager.h"
#include "Veltrane/Client/Scene/RainEmitter.h"
#include "Veltrane/Client/Scene/ScenePlacement.h"
#include "Veltrane/Client/Scene/SelectionManager.h"
#include "Veltrane/Client/Scene/SnowEmitter.h"
#include "Veltrane/Client/Scene/TheWorld.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;

constexpr unsigned int ARCTIC = 0;
constexpr unsigned int DESERT = 1;
constexpr unsigned int TROPICAL = 2;
// Snow and rain fall from this high above a territory's centre onto it.
constexpr float CLOUD_HEIGHT = 1000;
constexpr float HALF_TERRITORY = 128;
// The pointer's point is looked for in a territory's cell only within this
// square about its centre, which holds the cell.
constexpr float NEAR_TERRITORY = 256;

nuvra::core::Entity cloudPlacement() {
    return nuvra::core::Entity(Vector(0, 0, CLOUD_HEIGHT), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1),
                               Vector(1, 1, 1));
}

// One territory's footprint, flat.
nuvra::core::Box cloudBox() {
    return nuvra::core::Box(Vector(-HALF_TERRITORY, -HALF_TERRITORY, 0),
                            Vector(HALF_TERRITORY, HALF_TERRITORY, 0));
}

}  // namespace

GroundView::GroundView() : Container(originPlacement()) {}

GroundView::~GroundView() { clearMeshes(); }

void GroundView::build() {
    // The emitters take their meshes as owners, so the meshes must exist first.
    buildMeshes();
    updateEnvironmentalEffects();
}

void GroundView::buildMeshes() {
    clearMeshes();
    for (shared::world::Territory* territory : world().getTerritories()) {
        meshes.push_back(new GroundMesh(territory));
        add(meshes.back());
    }
}

void GroundView::clearMeshes() {
    // The weather follows the meshes it belongs to.
    removeEnvironmentalEffects();
    // Unlinked before the deletes, so that the container holds no pointer to a deleted mesh.
    children.clear();
    for (GroundMesh* mesh : meshes) {
        delete mesh;
    }
    meshes.clear();
}

void GroundView::updateEnvironmentalEffects() {
    removeEnvironmentalEffects();
    if (!Singleton<nuvra::core::StringManager>::getInstance().getBool("vEnvironmentalEffects")) {
        return;
    }
    const unsigned int climate = world().getClimate(true);
    // The meshes may stem from an earlier set of territories or not be built yet; the smaller
    // count keeps the index inside both lists. Without meshes there is no weather.
    const std::size_t count = std::min(world().getTerritories().size(), meshes.size());
    EffectView& effects = Singleton<EffectView>::getInstance();
    for (unsigned int index = 0; index < count; ++index) {
        nuvra::scene::GenericEmitter* emitter = createWeather(climate, index);
        // The climate is the same for all territories, so if the first gets no weather, none does.
        if (emitter == nullptr) {
            return;
        }
        emitters.push_back(emitter);
        effects.add(emitter);
    }
}

// The caller takes ownership of the emitter. The index must lie below both the mesh count and the
// territory count.
nuvra::scene::GenericEmitter* GroundView::createWeather(unsigned int climate, unsigned int index) const {
    GroundMesh* owner = meshes[index];
    switch (climate) {
        case ARCTIC:
            return new SnowEmitter(owner, cloudPlacement(), cloudBox());
        case DESERT:
            // Sand starts from the origin placement and is given the territory itself, whereas
            // snow and rain start CLOUD_HEIGHT up.
            return new DriftEmitter(owner, originPlacement(), world().getTerritories()[index]);
        case TROPICAL:
            return new RainEmitter(owner, cloudPlacement(), cloudBox());
        default:
            // No climate of this world: it has no weather.
            return nullptr;
    }
}

void GroundView::removeEnvironmentalEffects() {
    if (emitters.empty()) {
        return;
    }
    EffectView& effects = Singleton<EffectView>::getInstance();
    for (nuvra::scene::GenericEmitter* emitter : emitters) {
        // Taken out first, or the effect view would be left with a pointer to a deleted emitter.
        effects.remove(emitter);
        delete emitter;
    }
    emitters.clear();
}

bool GroundView::handleInput() {
    const nuvra::input::Mouse& mouse = Singleton<nuvra::input::Mouse>::getInstance();
    // Done before the buttons are read, so that a press acts on the territory now under the
    // pointer. Other events leave the hover as it is.
    if (mouse.isMouseEvent()) {
        hoverTerritoryUnderPointer();
    }
    const shared::world::Territory* hovered =
        Singleton<SelectionManager>::getInstance().getHoveredTerritory();
    if (mouse.isPressed(SDL_BUTTON_LEFT) && hovered != nullptr) {
        const auto territoryID = static_cast<int>(hovered->getID());
        WorldScene& scene = Singleton<WorldScene>::getInstance();
        scene.getActorView()->replay(territoryID);
        scene.getExplosionView()->replay(territoryID);
    }
    // Not tied to a hovered territory, so a move can also end where no cell lies under the
    // pointer.
    if (mouse.isReleased(SDL_BUTTON_LEFT)) {
        Singleton<MovementManager>::getInstance().completeAtPointer();
    }
    return true;
}

void GroundView::hoverTerritoryUnderPointer() const {
    const Vector point = Singleton<IntersectionCalculator>::getInstance().getPointAtGroundHeight(0);
    const CullCalculator& culling = Singleton<CullCalculator>::getInstance();
    for (unsigned int index = 0; index < meshes.size(); ++index) {
        // The mesh index doubles as the territory's identifier; a mesh with no such territory in
        // the current world is skipped, as is one out of view.
        shared::world::Territory* territory = world().getTerritory(static_cast<int>(index));
        if (!culling.isVisible(index) || territory == nullptr) {
            continue;
        }
        // Taken relative to the centre, as the outline test expects. For a centre at (100, 0) the
        // point (300, 50) gives (200, 50), which passes the cheap square test and goes on to the
        // hexagon.
        const Vector offset = point - territory->getWorldPosition();
        if (std::abs(offset.getX()) <= NEAR_TERRITORY && std::abs(offset.getY()) <= NEAR_TERRITORY &&
            offset.isInside(Ground::hexagonOutline)) {
            Singleton<SelectionManager>::getInstance().setHoveredTerritory(territory);
            return;
        }
    }
}

}  // namespace veltrane::client::scene
