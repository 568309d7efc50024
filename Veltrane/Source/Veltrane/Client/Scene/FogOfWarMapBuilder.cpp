/*
 * Draws a map of what the local player sees: a blot for each territory that is not an edge, dimmer
 * while fogged, and a full-strength one for each operation and unit that has a territory. build
 * fogs every level, updateVisibility records which territories are in sight, and update moves the
 * levels towards that state over time. draw reads only the levels, so a change of sight shows
 * gradually and only as update runs. Levels and visibility are both indexed by territory ID.
 */
#include "Veltrane/Client/Scene/FogOfWarMapBuilder.h"

#include <algorithm>

#include "Nuvra/Scene/ViewFrustum.h"
#include "Nuvra/Video/GeometryBuilder.h"
#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/TextureManager.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/IntersectionCalculator.h"
#include "Veltrane/Client/Scene/TheWorld.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/World/Operation.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {

using nuvra::core::Singleton;
using nuvra::core::Vector;

namespace {

// 48 texels a territory: its blot spans two cells, so neighbours blend.
const Vector FOG_OF_WAR_CELL_SIZE(48, 48, 0, 1);
// A full change of sight takes 500 ms.
constexpr float FADE_PER_MILLISECOND = 0.002f;
constexpr float FOGGED = 1;
constexpr float CLEAR = 0;

}  // namespace

FogOfWarMapBuilder::FogOfWarMapBuilder()
    : MapBuilder("FogOfWarMap", FOG_OF_WAR_CELL_SIZE),
      textureCoordinates(nuvra::video::GeometryBuilder::createQuadTextureCoordinates(0)),
      vertices(nuvra::video::GeometryBuilder::createQuad(FOG_OF_WAR_CELL_SIZE * 2)) {}

void FogOfWarMapBuilder::build() {
    MapBuilder::build();
    const std::size_t territories = world().getTerritories().size();
    // Empty until updateVisibility fills it, so until then update changes nothing and every level
    // stays fogged.
    visibleTerritories.clear();
    visibleTerritories.reserve(territories);
    fogLevels.assign(territories, FOGGED);
}

Vector FogOfWarMapBuilder::getMapSize() const {
    const Vector& dimensions = world().getDimensions();
    const Vector& cell = FOG_OF_WAR_CELL_SIZE;
    // With a margin of 2, for example, 10 columns give 48 * (10 + 4) + 24 = 696 texels.
    return Vector(cell.getX() * (dimensions.getX() + 2 * margin) + cell.getX() * 0.5f,
                  cell.getY() * (dimensions.getY() + 2 * margin), 0, 1);
}

Vector FogOfWarMapBuilder::getMapPosition(const Vector& grid) const {
    return MapBuilder::getMapPosition(grid + Vector(margin, margin, 0));
}

void FogOfWarMapBuilder::updateVisibility() {
    // Everything starts out of sight, so a territory the player has lost fades back to fog; with
    // no local player all of them do.
    visibleTerritories.assign(world().getTerritories().size(), false);
    shared::world::Player* local = world().getLocalPlayer();
    if (local == nullptr) {
        return;
    }
    for (const shared::world::Territory* territory : local->getVisibleTerritories()) {
        // The ID serves as the index, so one beyond the list is skipped rather than written out of
        // bounds.
        if (territory->getID() < visibleTerritories.size()) {
            visibleTerritories[territory->getID()] = true;
        }
    }
}

void FogOfWarMapBuilder::update(unsigned int elapsedMilliseconds) {
    const float step = static_cast<float>(elapsedMilliseconds) * FADE_PER_MILLISECOND;
    // The lists are sized at different times, the levels by build and the visibility by
    // updateVisibility, so only the indices they share are stepped.
    const std::size_t count = std::min(visibleTerritories.size(), fogLevels.size());
    for (std::size_t territory = 0; territory < count; ++territory) {
        float& level = fogLevels[territory];
        if (visibleTerritories[territory]) {
            // 16 ms give a step of 0.032; the clamp catches a step that would overshoot.
            level = std::max(level - step, CLEAR);
        } else {
            level = std::min(level + step, FOGGED);
        }
    }
}

Vector FogOfWarMapBuilder::getActorGridPosition(const shared::world::Actor& actor) const {
    const Vector position = actor.getPosition();
    const shared::world::Territory* territory = actor.getTerritory();
    if (territory == nullptr) {
        return position;
    }
    // The ray through the point of the screen where the actor stands on the terrain.
    const Vector surface = Singleton<Ground>::getInstance().getSurfacePoint(position);
    IntersectionCalculator& picking = Singleton<IntersectionCalculator>::getInstance();
    // Projecting the terrain point and casting the ray back finds the point at height 0 that
    // covers the same spot on the screen, which on raised ground is not the one straight below the
    // actor.
    picking.setRayFromScreen(Singleton<WorldScene>::getInstance().getViewFrustum()->project(surface));
    Vector seen = territory->getPosition() +
                  Ground::getCellOffset(picking.getPointAtGroundHeight(0), territory->getWorldPosition());
    seen.setZ(0);
    return seen;
}

void FogOfWarMapBuilder::draw() {
    if (world().getLocalPlayer() == nullptr) {
        return;
    }
    // Every resource first: a missing one changes no state.
    nuvra::video::Shader& shader = Singleton<nuvra::video::ShaderManager>::getInstance().get("glsMask");
    nuvra::video::TextureManager& textures = Singleton<nuvra::video::TextureManager>::getInstance();
    nuvra::video::Texture& territoryMask = textures.get("tFogOfWarMask");
    nuvra::video::Texture& actorMask = textures.get("tShadowMask");
    nuvra::video::Renderer& renderer = Singleton<nuvra::video::Renderer>::getInstance();
    shader.bind();
    shader.setUniform("texture", 0);
    // The clear comes after the early return, so without a local player the target keeps what it
    // held.
    renderer.clear(GL_COLOR_BUFFER_BIT);
    // Where blots overlap, the brighter stays.
    glBlendEquation(GL_MAX);
    territoryMask.bind(0);
    renderer.setClientActiveTexture(0);
    renderer.setVertexPointer(vertices.data(), 3);
    renderer.setTextureCoordinatePointer(textureCoordinates.data());

    for (const shared::world::Territory* territory : world().getTerritories()) {
        if (territory->isEdge()) {
            continue;
        }
        // A territory the World gained since the last build counts as fogged.
        const unsigned int id = territory->getID();
        const float level = id < fogLevels.size() ? fogLevels[id] : FOGGED;
        // Level 1 gives (2 - 1) * 0.5 = 0.5, level 0 gives 1 and halfway gives 0.75, so fog dims a
        // blot but never removes it.
        shader.setUniform("alpha", (2 - level) * 0.5f);
        drawBlot(getMapPosition(territory->getPosition()));
    }

    actorMask.bind(0);
    shader.setUniform("alpha", 1.0f);
    const auto drawActors = [this](const auto& actors) {
        for (const shared::world::Actor* actor : actors) {
            if (actor != nullptr && actor->getTerritory() != nullptr) {
                drawBlot(getMapPosition(getActorGridPosition(*actor)));
            }
        }
    };
    drawActors(world().getOperations());
    drawActors(world().getUnits());

    // Later drawing would otherwise inherit this object's arrays, the GL_MAX blending and the mask
    // shader.
    renderer.setTextureCoordinatePointer(nullptr);
    renderer.setVertexPointer(nullptr, 3);
    glBlendEquation(GL_FUNC_ADD);
    nuvra::video::Shader::unbind();
}

void FogOfWarMapBuilder::drawBlot(const Vector& mapPosition) const {
    nuvra::video::Renderer& renderer = Singleton<nuvra::video::Renderer>::getInstance();
    // The push and pop keep one blot's translation from adding to the next.
    renderer.pushMatrix();
    renderer.translate(mapPosition);
    // Three floats a vertex, as set in draw, which must have bound the mask and both arrays before
    // this call.
    renderer.drawArrays(GL_QUADS, static_cast<unsigned int>(vertices.size() / 3));
    renderer.popMatrix();
}

}  // namespace veltrane::client::scene
